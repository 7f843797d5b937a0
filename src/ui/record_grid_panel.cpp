#include "ui/record_grid_panel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

#include "fielddata/field_captions.h"
#include "fielddata/record_removal.h"
#include "store/failure_message.h"
#include "store/error.h"
#include "store/table_scan.h"
#include "ui/bound_widgets.h"

namespace ui {

RecordTableModel::RecordTableModel(store::DataSource& source, QStringList fields, QObject* parent)
    : QAbstractTableModel(parent), source_(source), fields_(std::move(fields)) {
    listener_ = source_.addListener([this] { reload(); });
    reload();
}

RecordTableModel::~RecordTableModel() {
    source_.removeListener(listener_);
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !open_) return 0;
    return storedRows() + 1;  // the last row takes a new record
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

bool RecordTableModel::readOnly(int column) const {
    return column >= 0 && column < fields_.size() && readOnly_.contains(fields_[column]);
}

void RecordTableModel::setReadOnlyFields(const QStringList& fields) {
    readOnly_ = fields;
    if (columnCount() > 0 && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Computed columns are drawn on the window's grey, as labels are: nothing to type there.
    if (role == Qt::BackgroundRole && readOnly(index.column())) return QColor(224, 224, 224);
    if (role == Qt::ToolTipRole && readOnly(index.column()))
        return QStringLiteral("Calculado pelo programa (\"Cálculos\" ou \"Recalcular\")");
    if (index.row() >= storedRows()) return {};
    const Row& row = rows_[index.row()];
    // The stand-in, read after the fields, where the field is empty.
    const bool standIn = index.column() == standInColumn_ &&
                         row.values.size() > size_t(fields_.size()) &&
                         row.values[index.column()].isNull() && !row.values.back().isNull();
    const QVariant& value =
        standIn && role != Qt::EditRole ? row.values.back() : row.values[index.column()];
    switch (role) {
        case Qt::ForegroundRole:
            return standIn ? QVariant(QColor(Qt::gray)) : QVariant();
        case Qt::ToolTipRole:
            return standIn ? QVariant(standInTip_) : QVariant();
        case Qt::DisplayRole:
        case Qt::EditRole:
            return displayText(value);
        case Qt::TextAlignmentRole: {
            const bool number =
                value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float ||
                value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (number ? Qt::AlignRight : Qt::AlignLeft));
        }
        default:
            return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < fields_.size()) {
        // The plain name over the column; the stored name in its tooltip.
        if (role == Qt::DisplayRole) return fielddata::fieldHeading(fields_[section]);
        if (role == Qt::ToolTipRole)
            return readOnly(section) ? QStringLiteral("%1: calculado pelo programa, não se digita")
                                           .arg(fields_[section])
                                     : fields_[section];
        if (role == Qt::ForegroundRole && readOnly(section)) return QColor(96, 96, 96);
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return {};
    // The record selector: the current record and the row of a new one.
    if (isNewRow(section)) return QStringLiteral("*");
    if (section == shownCurrent_) return QStringLiteral("\u25B6");
    return QString();
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !open_) return Qt::NoItemFlags;
    if (readOnly(index.column())) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool RecordTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !open_) return false;
    if (isNewRow(index.row()) && value.toString().isEmpty()) return false;  // nothing typed
    QVariant stored = value;
    if (check_)
        if (const QString refusal = check_(index.row(), index.column(), stored);
            !refusal.isEmpty()) {
            emit failed(refusal);
            return false;
        }
    try {
        storeValue(index.row(), index.column(), stored);
        return true;
    } catch (const store::FieldValueError& e) {
        emit failed(source_.describe(e).message());
        return false;
    } catch (const store::Error& e) {
        emit failed(e.message());
        return false;
    }
}

void RecordTableModel::storeValue(int row, int column, const QVariant& value) {
    const bool adding = isNewRow(row);
    if (adding)
        source_.writePending();  // a record added in the grid is stored at once, with the value
    else
        moveSourceTo(row);
    store::RecordSet& records = source_.records();
    adding ? records.addNew() : records.edit();
    try {
        records.setValue(fields_[column], value);  // a value the field cannot hold stores nothing
    } catch (...) {
        records.cancelUpdate();
        throw;
    }
    records.update();
    if (adding) records.moveLast();
    source_.notifyChanged();
}

void RecordTableModel::setStandIn(const QString& field, const QString& standIn,
                                  const QString& toolTip) {
    standInColumn_ = int(fields_.indexOf(field));
    standIn_ = standIn;
    standInTip_ = toolTip;
    reload();
}

int RecordTableModel::rowOfRowid(qint64 rowid) const {
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), rowid,
                                     [](const Row& r, qint64 id) { return r.rowid < id; });
    return it != rows_.end() && it->rowid == rowid ? int(it - rows_.begin()) : -1;
}

int RecordTableModel::currentRow() const {
    if (!source_.hasCurrent()) return -1;
    try {
        return rowOfRowid(source_.records().currentRowid());
    } catch (const store::Error&) {
        return -1;  // the current record was just deleted
    }
}

void RecordTableModel::moveSourceTo(int row) {
    if (row < 0 || row >= storedRows()) return;
    source_.writePending();
    store::RecordSet& records = source_.records();
    const qint64 target = rows_[row].rowid;
    // The source walks in rowid order too: step towards the record.
    const auto walk = [&] {
        if (!source_.hasCurrent()) records.moveFirst();
        while (!records.eof() && !records.bof() && records.currentRowid() < target)
            records.moveNext();
        while (!records.eof() && !records.bof() && records.currentRowid() > target)
            records.movePrevious();
        return !records.eof() && !records.bof() && records.currentRowid() == target;
    };
    if (!walk()) {
        records.requery();  // the record may have been added through another opening
        if (!walk()) {
            source_.notifyChanged();
            throw store::Error(
                QStringLiteral("O registro escolhido não existe mais na tabela \"%1\".")
                    .arg(source_.tableName()));
        }
    }
    source_.notifyChanged();
}

void RecordTableModel::reload() {
    std::vector<Row> fresh;
    const bool open = source_.isOpen();
    QString problem;
    if (open) {
        try {
            const store::TableInfo& info = source_.database().table(source_.tableName());
            std::vector<store::FieldType> types;
            QStringList read = fields_;
            if (standInColumn_ >= 0 && info.findColumn(standIn_) >= 0) read << standIn_;
            for (const QString& f : read) types.push_back(info.columns[info.column(f)].type);
            store::scanTable(source_.database(), source_.tableName(), read,
                             [&](qint64 rowid, const std::vector<QVariant>& values) {
                                 Row row{rowid, values};
                                 for (size_t i = 0; i < types.size(); ++i)
                                     row.values[i] = store::heldValue(row.values[i], types[i]);
                                 fresh.push_back(std::move(row));
                             });
        } catch (const store::Error& e) {
            fresh.clear();
            problem = e.message();
        }
    }
    const auto sameIds = [](const std::vector<Row>& a, const std::vector<Row>& b, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (a[i].rowid != b[i].rowid) return false;
        return true;
    };
    const size_t before = rows_.size();
    // Another file or table (a unit opened after temp.mdb) is a new table: reset, so that the
    // columns fit it.
    const bool sameTable =
        open == open_ && source_.databasePath() == shownPath_ && source_.tableName() == shownTable_;
    shownPath_ = source_.databasePath();
    shownTable_ = source_.tableName();
    if (!sameTable) {
        beginResetModel();
        rows_ = std::move(fresh);
        open_ = open;
        endResetModel();
    } else if (fresh.size() == before && sameIds(fresh, rows_, before)) {
        // The same records: only changed values are redrawn.
        for (size_t i = 0; i < before; ++i) {
            if (fresh[i].values == rows_[i].values) continue;
            rows_[i].values = std::move(fresh[i].values);
            emit dataChanged(index(int(i), 0), index(int(i), columnCount() - 1));
        }
    } else if (fresh.size() > before && sameIds(fresh, rows_, before)) {
        // Records appended (the usual rhythm of the line entry, or a value typed on the row of
        // a new record): that row becomes the first record added, with its editor still open
        // on it, and the rows under it are inserted, the row of a new record last.
        beginInsertRows({}, int(before) + 1, int(fresh.size()));
        rows_ = std::move(fresh);
        endInsertRows();
        emit dataChanged(index(int(before), 0), index(int(before), columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, int(before), int(before));
    } else if (fresh.size() + 1 == before) {
        size_t gone = 0;
        while (gone < fresh.size() && fresh[gone].rowid == rows_[gone].rowid) ++gone;
        bool oneRemoved = true;
        for (size_t i = gone; i < fresh.size(); ++i)
            if (fresh[i].rowid != rows_[i + 1].rowid) oneRemoved = false;
        if (oneRemoved) {
            beginRemoveRows({}, int(gone), int(gone));
            rows_ = std::move(fresh);
            endRemoveRows();
        } else {
            beginResetModel();
            rows_ = std::move(fresh);
            endResetModel();
        }
    } else {
        beginResetModel();
        rows_ = std::move(fresh);
        endResetModel();
    }
    const int current = currentRow();
    if (current != shownCurrent_) {
        const int old = shownCurrent_;
        shownCurrent_ = current;
        if (old >= 0 && old < rowCount()) emit headerDataChanged(Qt::Vertical, old, old);
        if (current >= 0) emit headerDataChanged(Qt::Vertical, current, current);
    }
    emit currentRowChanged(current);
    if (!problem.isEmpty()) emit failed(problem);
}

RecordGrid::RecordGrid(store::DataSource& source, const QStringList& fields,
                       host::Prompter& prompter, const QColor& background, QWidget* parent)
    : QTableView(parent), model_(new RecordTableModel(source, fields, this)), prompter_(prompter) {
    setModel(model_);
    QPalette p = palette();
    p.setColor(QPalette::Base, background);
    setPalette(p);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("\u25B6")) +
                                      12);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { rowChosen(current); });
    connect(model_, &RecordTableModel::currentRowChanged, this,
            [this](int row) { followSource(row); });
    connect(model_, &RecordTableModel::failed, this, [this](const QString& message) {
        prompter_.message(QStringLiteral("ERRO"), message, host::Prompter::Icon::Error);
    });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                widenColumns(from.column(), to.column());
            });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this] { widenColumns(0, model_->columnCount() - 1); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        fitColumns();
        followSource(model_->currentRow());
    });
    horizontalHeader()->setStretchLastSection(true);
    fitColumns();
    followSource(model_->currentRow());
}

namespace {

// Bounds of a column's width: six digits, sixteen wide letters.
int leastColumnWidth(const QFontMetrics& m) {
    return m.horizontalAdvance(QStringLiteral("000000")) + 12;
}
int mostColumnWidth(const QFontMetrics& m) {
    return m.horizontalAdvance(QLatin1Char('M')) * 16;
}

}  // namespace

void RecordGrid::fitColumns() {
    // Each column as wide as its caption and the values in view, within bounds; read again
    // whenever the source shows another table.
    resizeColumnsToContents();
    for (int c = 0; c < model_->columnCount(); ++c)
        setColumnWidth(c, std::clamp(columnWidth(c), leastColumnWidth(fontMetrics()),
                                     mostColumnWidth(fontMetrics())));
}

void RecordGrid::widenColumns(int first, int last) {
    // Values written into the rows (the measures of a run, a record added) may be wider than
    // the column: it grows to show them whole, and never shrinks under the user's eyes.
    for (int c = std::max(0, first); c <= last && c < model_->columnCount(); ++c) {
        const int wanted = std::min(std::max(sizeHintForColumn(c), columnWidth(c)),
                                    mostColumnWidth(fontMetrics()));
        if (wanted > columnWidth(c)) setColumnWidth(c, wanted);
    }
}

void RecordGrid::followSource(int row) {
    if (state() == QAbstractItemView::EditingState) {
        // Moving the cursor now would close the editor a second time: follow when it closes.
        followAfterEdit_ = true;
        return;
    }
    if (following_) return;
    following_ = true;
    if (row < 0) {  // past either end: no row is current
        selectionModel()->clearCurrentIndex();
        following_ = false;
        return;
    }
    const int column = std::max(0, currentIndex().column());
    const QModelIndex target = model_->index(row, column);
    if (currentIndex().row() != row) {
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    }
    scrollTo(target);
    following_ = false;
}

void RecordGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Enter commits the cell and goes on to the next one, ready for typing.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    if (enter) hint = QAbstractItemDelegate::NoHint;
    closeEditorAndFollow(editor, hint);
    if (enter && state() != QAbstractItemView::EditingState) {
        const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
        if (next.isValid()) setCurrentIndex(next);
    }
}

void RecordGrid::closeEditorAndFollow(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (!followAfterEdit_) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    followAfterEdit_ = false;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    followSource(model_->currentRow());
    // A record added from the last row: Tab goes on along the new record, not the empty row.
    if (hint == QAbstractItemDelegate::EditNextItem ||
        hint == QAbstractItemDelegate::EditPreviousItem) {
        const QModelIndex next = moveCursor(
            hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (next.isValid()) {
            setCurrentIndex(next);
            edit(next);
        }
    }
}

void RecordGrid::rowChosen(const QModelIndex& current) {
    if (following_ || !current.isValid() || model_->isNewRow(current.row())) return;
    if (current.row() == model_->currentRow()) return;
    following_ = true;
    runGuarded(prompter_, [&] { model_->moveSourceTo(current.row()); });
    following_ = false;
}

bool RecordGrid::deleteCurrentRow() {
    const int row = currentIndex().row();
    if (row < 0 || model_->isNewRow(row) || row >= model_->storedRows()) return false;
    if (!confirmDeletion(prompter_, model_->rowDescription(row))) return false;
    bool deleted = false;
    runGuarded(prompter_, [&] {
        model_->moveSourceTo(row);
        // The question may have let the source move; the record of the row is the one deleted.
        deleted = fielddata::removeCurrentAndMoveOn(model_->source());
    });
    return deleted;
}

void RecordGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        deleteCurrentRow();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState && event->modifiers() == Qt::NoModifier) {
        // Enter on a cell not being typed moves on to the next cell.
        const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
        if (next.isValid()) setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void runGuarded(host::Prompter& prompter, const std::function<void()>& operation) {
    try {
        operation();
    } catch (const std::exception& e) {
        prompter.message(QStringLiteral("ERRO"), store::failureMessage(e),
                         host::Prompter::Icon::Error);
    }
}

bool confirmDeletion(host::Prompter& prompter, const QString& record) {
    QString text = QStringLiteral("Confirma deleção de registro?");
    if (!record.isEmpty()) text += QStringLiteral("\n\n") + record;
    return prompter.confirmNo(QStringLiteral("ATENÇÃO"), text);
}

QString RecordTableModel::rowDescription(int row) const {
    // The record's first values with their headings: enough to tell it from its neighbours.
    if (row < 0 || row >= storedRows()) return {};
    QStringList parts;
    for (int c = 0; c < columnCount() && parts.size() < 4; ++c) {
        const QString text = displayText(rows_[row].values[c]);
        if (!text.isEmpty())
            parts << QStringLiteral("%1 %2").arg(fielddata::fieldHeading(fields_[c]), text);
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace ui
