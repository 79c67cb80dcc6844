/*
 * Turns rowsInserted, rowsRemoved and dataChanged on a model into text entries, for example
 * "+2..4" for three rows inserted at row 2, until take() hands them over. The lambdas capture
 * this, so the log has to live as long as the model can emit these signals.
 */
#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <utility>

// What changes did to a list model's rows: "+first..last", "~first..last" and "-first..last", in order.
class RowLog {
public:
    explicit RowLog(QAbstractItemModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) { add('+', first, last); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) { add('-', first, last); });
        QObject::connect(
            &model, &QAbstractItemModel::dataChanged, &model,
            [this](const QModelIndex& from, const QModelIndex& to) { add('~', from.row(), to.row()); });
    }
    // Empties the list, so each call returns only the entries added since the last call.
    QStringList take() { return std::exchange(_entries, {}); }

private:
    void add(char kind, int first, int last) {
        _entries << QStringLiteral("%1%2..%3").arg(kind).arg(first).arg(last);
    }
    QStringList _entries;
};
