/*
 * Shows the gateway's skills as a flat QML list model. Each row pairs a skill with an optional
 * pending enabled value, which overrides the shown enabled state until it is set back to nullopt.
 * setSkills makes the rows match a new list using remove, move, insert and dataChanged
 * notifications rather than a reset. _rowOfKey maps each key to its row and is rebuilt after every
 * structural change, so setPending and tile can find a row by key.
 */
#include "ui/view_model/SkillListModel.h"

#include "data/model/SkillStatus.h"
#include "ui/view_model/SkillVisual.h"

#include <QSet>

// The list is flat, so any valid parent has no children.
int SkillListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant SkillListModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or one with a parent, yields an empty variant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = _rows[index.row()];
    const GatewaySkill& skill = row.skill;
    // A pending value replaces the gateway's state. For example, disabled is true but pending is
    // true, so shownEnabled is true.
    const bool shownEnabled = row.pending.value_or(!skill.disabled);
    switch (role) {
    case KeyRole:
        return skill.skillKey;
    case NameRole:
        return skill.name;
    case DescriptionRole:
        return skill.description.value_or(QString()).trimmed();
    // The subtitle falls back to the key when the description is missing or blank.
    case SubtitleRole: {
        const QString description = skill.description.value_or(QString()).trimmed();
        return description.isEmpty() ? skill.skillKey : description;
    }
    case DisabledRole:
        return skill.disabled;
    // These two roles always assume the skill is enabled, whatever its actual or pending state.
    case EnabledStatusRole:
        return skillStatusName(skillStatusOf(skill, true));
    case EnabledStatusLabelRole:
        return skillStatusLabel(skillStatusOf(skill, true));
    case IconRole:
        return skillVisualOf(skill.skillKey).icon;
    case TintRole:
        return skillVisualOf(skill.skillKey).tint;
    case MissingLabelsRole:
        return skill.missingLabels();
    case ShownEnabledRole:
        return shownEnabled;
    case StatusRole:
        return skillStatusName(skillStatusOf(skill, shownEnabled));
    case StatusLabelRole:
        return skillStatusLabel(skillStatusOf(skill, shownEnabled));
    default:
        return {};
    }
}

// These names are the QML role names, and tile also uses them as its map keys.
QHash<int, QByteArray> SkillListModel::roleNames() const {
    return {{KeyRole, "key"},
            {NameRole, "name"},
            {DescriptionRole, "description"},
            {SubtitleRole, "subtitle"},
            {DisabledRole, "disabled"},
            {EnabledStatusRole, "enabledStatus"},
            {EnabledStatusLabelRole, "enabledStatusLabel"},
            {IconRole, "icon"},
            {TintRole, "tint"},
            {MissingLabelsRole, "missingLabels"},
            {ShownEnabledRole, "shownEnabled"},
            {StatusRole, "status"},
            {StatusLabelRole, "statusLabel"}};
}

void SkillListModel::setSkills(const QList<GatewaySkill>& skills) {
    const int countBefore = count();
    QSet<QString> wanted;
    for (const GatewaySkill& skill : skills)
        wanted.insert(skill.skillKey);
    // Rows whose keys are absent from the new list go first. kept then holds the keys that remain.
    _removeRowsNotIn(wanted);
    QSet<QString> kept;
    for (const Row& row : std::as_const(_rows))
        kept.insert(row.skill.skillKey);

    // Every row before i now holds skills[0..i); a skill already listed further down moves up, the others
    // come in, each run of neighbours in one step.
    for (int i = 0; i < skills.size(); ++i) {
        const QString& key = skills[i].skillKey;
        // The same key at the same position is updated in place, and its pending value is kept.
        if (i < _rows.size() && _rows[i].skill.skillKey == key) {
            _replaceRow(i, skills[i]);
            continue;
        }
        // The search only looks below i, because the rows above i already match.
        int from = -1;
        if (kept.contains(key))
            for (int j = i + 1; j < _rows.size() && from < 0; ++j)
                if (_rows[j].skill.skillKey == key)
                    from = j;
        if (from >= 0) {
            // A moved row keeps its pending value, and a move is signalled in place of a remove
            // followed by an insert.
            beginMoveRows({}, from, from, {}, i);
            _rows.move(from, i);
            _indexKeys();
            endMoveRows();
            _replaceRow(i, skills[i]);
            continue;
        }
        // New keys that sit next to each other are inserted in one step. For example, rows [A] and
        // skills [B, C, A] insert B and C at 0 and 1, and then A matches at 2. A kept key with no
        // row below i, such as a duplicate already placed above, is inserted as a new row too.
        int end = i + 1;
        while (end < skills.size() && !kept.contains(skills[end].skillKey))
            ++end;
        beginInsertRows({}, i, end - 1);
        for (int k = i; k < end; ++k)
            _rows.insert(k, Row{skills[k], std::nullopt});
        _indexKeys();
        endInsertRows();
        // i skips past the inserted run; the loop's increment then moves to the first skill after
        // it.
        i = end - 1;
    }
    // Left over: further rows of a key the gateway listed twice before.
    if (_rows.size() > skills.size()) {
        // For example, rows [A, A] against skills [A]: row 0 matches, and row 1 is removed here.
        beginRemoveRows({}, int(skills.size()), int(_rows.size()) - 1);
        _rows.resize(skills.size());
        _indexKeys();
        endRemoveRows();
    }
    // countChanged fires only when the net number of rows differs.
    if (count() != countBefore)
        emit countChanged();
}

// The scan runs from the bottom, so removing a run never shifts rows still to be visited. Each run
// of neighbouring unwanted rows is removed in one step.
void SkillListModel::_removeRowsNotIn(const QSet<QString>& wanted) {
    for (int last = int(_rows.size()) - 1; last >= 0;) {
        if (wanted.contains(_rows[last].skill.skillKey)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !wanted.contains(_rows[first - 1].skill.skillKey))
            --first;
        beginRemoveRows({}, first, last);
        _rows.remove(first, last - first + 1);
        _indexKeys();
        endRemoveRows();
        last = first - 1;
    }
}

void SkillListModel::_replaceRow(int row, const GatewaySkill& skill) {
    // An unchanged skill emits nothing. The pending value is left as it is in either case.
    if (_rows[row].skill == skill)
        return;
    _rows[row].skill = skill;
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

void SkillListModel::_indexKeys() {
    _rowOfKey.clear();
    // Rows are walked from last to first, so for a duplicated key the map ends up holding its
    // first row.
    for (int row = int(_rows.size()) - 1; row >= 0; --row)
        _rowOfKey.insert(_rows[row].skill.skillKey, row);
}

void SkillListModel::setPending(const QString& skillKey, std::optional<bool> enabled) {
    // An unknown key, or a value equal to the current one, does nothing. Passing nullopt removes
    // the override.
    const int row = _rowOfKey.value(skillKey, -1);
    if (row < 0 || _rows[row].pending == enabled)
        return;
    _rows[row].pending = enabled;
    const QModelIndex at = index(row);
    // Only the roles that depend on shownEnabled are signalled.
    emit dataChanged(at, at, {ShownEnabledRole, StatusRole, StatusLabelRole});
}

// Returns every role of one row as a map keyed by role name, or an empty map for an unknown key.
QVariantMap SkillListModel::tile(const QString& skillKey) const {
    const int row = _rowOfKey.value(skillKey, -1);
    if (row < 0)
        return {};
    QVariantMap map;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        map.insert(QString::fromUtf8(it.value()), data(index(row), it.key()));
    return map;
}
