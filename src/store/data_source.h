#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>

#include "store/error.h"
#include "store/record_set.h"

namespace store {

// A bound data source (Data1 … Data9): a database path and a table, presented as an updatable
// record set with a current record. Boxes bound to it report their edits with setPending();
// pending edits are written to the current record before the source moves, adds a record,
// stores the current record, is refreshed, rebound or closed. After the current record changes
// (a move, a refresh, an add) every listener is told, so that the bound boxes show it.
class DataSource {
public:
    explicit DataSource(QString name = {});
    ~DataSource();

    const QString& name() const { return name_; }
    const QString& databasePath() const { return path_; }
    const QString& tableName() const { return table_; }
    // Points the source at a file and table; pending edits are written first, the open set is
    // closed. Nothing is opened until refresh().
    void setDatabase(const QString& path);
    void setTable(const QString& table);
    void point(const QString& path, const QString& table) {
        setDatabase(path);
        setTable(table);
    }
    void refresh();  // (re)opens the file and the table; the first record becomes current
    void close();
    bool isOpen() const { return bool(set_); }
    bool pointsAt(const QString& path) const;  // same file, names matched without regard to case

    RecordSet& records();  // throws when the source is not open
    Database& database();

    // Moves of the navigation bar and of the callers; each writes pending edits first.
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool eof() const { return !set_ || set_->eof(); }
    bool bof() const { return !set_ || set_->bof(); }
    bool hasCurrent() const { return set_ && !set_->eof() && !set_->bof(); }

    // A new record shown but not yet stored (a line being typed): the bound boxes show the
    // given values and take edits; it is stored, with those values and the edits, when the
    // source writes its pending edits, and only if an edit changed what was shown. A line
    // nobody typed into is never a record, however the source is left (move, close, the end
    // of the program). Pending edits of the record being left are written first.
    void beginNew(std::map<QString, QVariant> shown = {});
    bool isNew() const { return newRecord_; }
    // Whether an edit changed what the new record's boxes showed (it would be stored).
    bool newRecordTyped() const;
    void discardNew();
    // Whether bound boxes take edits now: on the current record or on a new one.
    bool takesEdits() const { return newRecord_ ? bool(set_) : hasCurrent(); }

    // Words for a value the current record cannot hold (the field's plain name, the record's
    // place); without them the engine's own message is kept.
    using FailureWording = std::function<QString(const FieldValueError&)>;
    void setFailureWording(FailureWording wording) { wording_ = std::move(wording); }
    // The error to show for a value refused by a field of this source's table.
    Error describe(const FieldValueError& error) const;

    // A field of the current record; null without one.
    QVariant value(const QString& field) const;
    // A bound box was edited: the value is written before the source leaves the record.
    void setPending(const QString& field, const QVariant& value);
    bool hasPending() const { return !pending_.empty(); }
    void clearPending() { pending_.clear(); }
    // Writes the pending edits into the current record now (edit + update).
    void writePending();

    // Adds a new record and stores it at once (pending edits of the record being left first);
    // the new record becomes current and is the last in table order.
    void addAndStore();
    // Deletes the current record; the caller moves next.
    void removeCurrent();
    // The caller stored the current record itself (edit, set, update on records()).
    void notifyChanged();

    using Listener = std::function<void()>;
    int addListener(Listener listener);  // returns an id for removeListener
    void removeListener(int id);
    // Expires when the source is destroyed: a listener that outlives the source (a box deleted
    // after the window's state) must not call removeListener then.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    QString name_;
    QString path_;
    QString table_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<RecordSet> set_;
    std::map<QString, QVariant> pending_;  // field name as given by the box
    bool newRecord_ = false;
    std::map<QString, QVariant> shownNew_;  // what the new record's boxes show before typing
    FailureWording wording_;
    void storeNew(bool keepOnFailure);
    void leaveNew();  // the new record is stored or, failing, dropped: the table is left
    std::map<int, Listener> listeners_;
    int nextListener_ = 1;
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
    void changed();
};

}  // namespace store
