#pragma once

#include "data/model/GatewaySkill.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVariantMap>
#include <optional>

// The gateway's skills as the list screen shows them, one row per skill in the gateway's order, with the
// switch the user has just flipped and that is still being sent.
// A new list changes only the rows that differ: a reload of thousands of skills that switched one of them
// changes that one row, and the delegates of the others stay as they are.
class SkillListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        NameRole,
        DescriptionRole,   // trimmed; empty when the gateway gave none
        SubtitleRole,      // the description, else the key
        DisabledRole,      // as the gateway reports it
        EnabledStatusRole, // the status's name ("ready", "needsSetup") were the skill switched on
        EnabledStatusLabelRole,
        IconRole,
        TintRole,
        MissingLabelsRole,
        ShownEnabledRole, // the switch as shown: the value being sent, else the gateway's
        StatusRole,       // the status's name as shown ("ready", "needsSetup", "disabled")
        StatusLabelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    void setSkills(const QList<GatewaySkill>& skills);
    // The switch of a skill while its new value is being sent; nothing shows the gateway's value again.
    void setPending(const QString& skillKey, std::optional<bool> enabled);
    // The row of the skill as a map of its role names, for a view that follows one skill; empty when the
    // list does not hold it.
    Q_INVOKABLE QVariantMap tile(const QString& skillKey) const;

signals:
    void countChanged();

private:
    struct Row {
        GatewaySkill skill;
        std::optional<bool> pending;
    };

    void _replaceRow(int row, const GatewaySkill& skill);
    // The rows of keys that are not wanted any more leave, each run of neighbours in one step.
    void _removeRowsNotIn(const QSet<QString>& wanted);
    // Called after each change of the rows' order, before it is announced: a view may look a key up then.
    void _indexKeys();

    QList<Row> _rows;
    // The first row of each key.
    QHash<QString, int> _rowOfKey;
};
