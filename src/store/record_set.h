#pragma once

#include <QString>
#include <QVariant>
#include <unordered_map>
#include <vector>

#include "store/database.h"

namespace store {

// An updatable set of the records of one table, with a current record.
//
// Opened in table order (insertion order), or in the order of an index after selectIndex().
// The set is positioned on its first record; an empty set is at end-of-table at once.
// A record added and updated is the last in table order; update stores at once (in its own
// transaction unless a Transaction of the database is open). After delete() the current record
// is gone: a move must follow before the next read. A walk reads records ahead in small chunks;
// changes made meanwhile through another opening of the file are seen after requery().
class RecordSet {
public:
    RecordSet(Database& db, const QString& table);

    const TableInfo& info() const { return *info_; }
    Database& database() { return db_; }

    // Keyed order: selects the index by its name ("PrimaryKey", "Código") and moves first.
    void selectIndex(const QString& indexName);
    // Seeks the first record whose key equals the values; noMatch() tells whether none did.
    // Without a match the position is undefined (as after a failed seek): move before reading.
    bool seek(const QVariantList& keyValues);
    bool seek(const QVariant& keyValue) { return seek(QVariantList{keyValue}); }
    bool noMatch() const { return noMatch_; }

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool eof() const;  // past the last record
    bool bof() const;  // before the first record
    int recordCount() const { return int(order_.size()); }
    int position() const { return pos_; }  // 0-based; -1 before the first, count past the last
    // Re-reads the table: the same order, the current record kept when it still exists.
    void requery();

    // Field of the current record (or of the record being edited or added), by name.
    QVariant value(const QString& field) const;
    QVariant value(int column) const;
    void setValue(const QString& field, const QVariant& value);
    void setValue(int column, const QVariant& value);

    void addNew();  // a new record with the table's defaults, stored by update()
    void edit();    // edit the current record, stored by update()
    void update();
    void cancelUpdate();
    void remove();  // deletes the current record
    bool editing() const { return mode_ != Mode::None; }
    bool adding() const { return mode_ == Mode::Add; }
    qint64 currentRowid() const;

private:
    enum class Mode { None, Edit, Add };
    Database& db_;
    const TableInfo* info_;
    const Index* index_ = nullptr;
    std::vector<qint64> order_;
    mutable std::unordered_map<qint64, int> positionOf_;
    mutable bool positionsValid_ = false;
    int pos_ = -1;
    bool deleted_ = false;  // the current record was deleted: the next move starts from its place
    bool noMatch_ = false;
    Mode mode_ = Mode::None;
    static constexpr int chunkSize = 64;
    mutable std::unordered_map<qint64, std::vector<QVariant>> chunk_;  // records read ahead
    bool sequential_ = true;
    mutable std::string rowSql_, chunkSql_;  // the position came from a move, not from a seek
    mutable std::vector<QVariant> row_;
    mutable bool rowLoaded_ = false;
    std::vector<QVariant> pending_;
    std::vector<bool> touched_;

    void loadOrder();
    void loadRow() const;
    void setPosition(int pos);
    int positionOfRowid(qint64 rowid) const;
    void requireCurrent() const;
};

}  // namespace store
