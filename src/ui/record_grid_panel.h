#pragma once

// A grid bound to a data source: every record of its table, one row each, in table order,
// with a last empty row for a new record. Editing a cell stores that record at once (one
// transaction per stored record); the row of the source's current record is the grid's
// current row, and choosing another row moves the source there.

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

#include "host/prompter.h"
#include "store/data_source.h"

namespace ui {

class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Columns are the given fields, each captioned with its name.
    RecordTableModel(store::DataSource& source, QStringList fields, QObject* parent = nullptr);
    ~RecordTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stores the value in the record of that row (a new record on the last, empty row).
    // A value the field cannot hold stores nothing and is reported by failed().
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A check of every value typed, before it is stored: it may put the value in the form to store
    // (a number read from its text); a message it returns refuses the value, which is then not
    // stored, and is reported by failed().
    using Check = std::function<QString(int row, int column, QVariant& value)>;
    void setCheck(Check check) { check_ = std::move(check); }

    // Fields shown but not typed (computed ones): greyed, with a tooltip saying why.
    void setReadOnlyFields(const QStringList& fields);
    bool readOnly(int column) const;
    // The stored values of a row, named, for a question about it.
    QString rowDescription(int row) const;

    store::DataSource& source() const { return source_; }
    const QStringList& fields() const { return fields_; }
    int storedRows() const { return int(rows_.size()); }
    bool isNewRow(int row) const { return open_ && row == storedRows(); }
    // Row of the source's current record; -1 without one.
    int currentRow() const;
    // Makes the record of that row the source's current record (edits pending on the source
    // are written first). Throws a store::Error when the record is gone.
    void moveSourceTo(int row);
    // Re-reads the table from the source's file.
    void reload();
    // Where the column of `field` is empty, shows the value of `standIn` in grey, with
    // `toolTip` (a value the program estimated, such as the estimated height of a tree whose
    // height was not measured); editing the cell still starts from the empty field. Read only
    // from tables that have `standIn`.
    void setStandIn(const QString& field, const QString& standIn, const QString& toolTip);

signals:
    void currentRowChanged(int row);
    void failed(const QString& message);

private:
    struct Row {
        qint64 rowid = 0;
        std::vector<QVariant> values;
    };
    store::DataSource& source_;
    QStringList fields_;
    QStringList readOnly_;
    Check check_;
    int listener_ = 0;
    bool open_ = false;
    std::vector<Row> rows_;   // rowid order, which is the table's order
    int standInColumn_ = -1;  // the column that shows standIn_ where it is empty
    QString standIn_, standInTip_;
    QString shownPath_;  // the file and table the rows were read from
    QString shownTable_;
    int shownCurrent_ = -1;

    int rowOfRowid(qint64 rowid) const;
    void storeValue(int row, int column, const QVariant& value);
};

// The grid widget over a RecordTableModel. The Delete key deletes the record of the current
// row after the question "Confirma deleção de registro?" (a stray key never loses a tree).
// Failures of the store are shown through the prompter.
class RecordGrid : public QTableView {
    Q_OBJECT

public:
    RecordGrid(store::DataSource& source, const QStringList& fields, host::Prompter& prompter,
               const QColor& background, QWidget* parent = nullptr);

    RecordTableModel* recordModel() const { return model_; }
    // The record of the current row, after the question; false when nothing was deleted.
    bool deleteCurrentRow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    RecordTableModel* model_;
    host::Prompter& prompter_;
    bool following_ = false;        // the view is following the source: do not move it back
    bool followAfterEdit_ = false;  // the source moved while a cell was being edited

    void closeEditorAndFollow(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
    void followSource(int row);
    void fitColumns();
    void widenColumns(int first, int last);
    void rowChosen(const QModelIndex& current);
};

// Runs an operation started by the user; a store::Error is shown with the error icon.
void runGuarded(host::Prompter& prompter, const std::function<void()>& operation);

// The question asked before a record is deleted, naming the record; its default is No.
bool confirmDeletion(host::Prompter& prompter, const QString& record = {});

}  // namespace ui
