/*
 * Keeps a current record in step with the boxes bound to it. Edits gather in a map by field name,
 * and writePending() puts them into the open record set before a move, a rebinding, a refresh or a
 * close touches that set. Changing the path or table only drops what is open; refresh() opens it
 * again. Most changes of record end by calling the listeners, while removeCurrent() leaves that to
 * its caller.
 */
#include "store/data_source.h"

#include <QFileInfo>

#include "store/error.h"

namespace store {

DataSource::DataSource(QString name) : name_(std::move(name)) {}
DataSource::~DataSource() = default;

void DataSource::setDatabase(const QString& path) {
    writePending();
    // The record set was built on the database object, so it is dropped first.
    set_.reset();
    db_.reset();
    path_ = path;
}

void DataSource::setTable(const QString& table) {
    writePending();
    set_.reset();
    table_ = table;
}

bool DataSource::pointsAt(const QString& path) const {
    if (path_.isEmpty()) return false;
    return QFileInfo(path_).absoluteFilePath().compare(QFileInfo(path).absoluteFilePath(),
                                                       Qt::CaseInsensitive) == 0;
}

void DataSource::refresh() {
    writePending();
    set_.reset();
    db_.reset();
    if (path_.isEmpty())
        throw Error(
            QStringLiteral("A fonte de dados %1 não aponta para nenhum arquivo.").arg(name_));
    // Both are built in locals and kept only once both exist: if the table cannot be opened, the
    // source stays closed instead of holding a database without a set.
    auto db = std::make_unique<Database>(path_);
    auto set = std::make_unique<RecordSet>(*db, table_);
    db_ = std::move(db);
    set_ = std::move(set);
    changed();
}

void DataSource::close() {
    writePending();
    set_.reset();
    db_.reset();
    changed();
}

RecordSet& DataSource::records() {
    if (!set_) throw Error(QStringLiteral("A fonte de dados %1 não está aberta.").arg(name_));
    return *set_;
}

Database& DataSource::database() {
    if (!db_) throw Error(QStringLiteral("A fonte de dados %1 não está aberta.").arg(name_));
    return *db_;
}

void DataSource::moveFirst() {
    writePending();
    records().moveFirst();
    changed();
}

void DataSource::moveLast() {
    writePending();
    records().moveLast();
    changed();
}

void DataSource::moveNext() {
    writePending();
    records().moveNext();
    changed();
}

void DataSource::movePrevious() {
    writePending();
    records().movePrevious();
    changed();
}

QVariant DataSource::value(const QString& field) const {
    if (!hasCurrent()) return {};
    return set_->value(field);
}

void DataSource::setPending(const QString& field, const QVariant& value) {
    pending_[field] = value;
}

void DataSource::writePending() {
    if (pending_.empty()) return;
    // Taken out first: a failing write must not be retried on every later move.
    auto pending = std::move(pending_);
    pending_.clear();
    // Without a current record there is nowhere to write, so the edits taken out above are
    // dropped.
    if (!set_ || !hasCurrent()) return;
    set_->edit();
    for (const auto& [field, value] : pending) set_->setValue(field, value);
    set_->update();
}

void DataSource::addAndStore() {
    writePending();
    RecordSet& r = records();
    r.addNew();
    r.update();
    r.moveLast();
    changed();
}

void DataSource::removeCurrent() {
    pending_.clear();  // the edits belonged to the record that goes
    records().remove();
}

void DataSource::notifyChanged() {
    changed();
}

int DataSource::addListener(Listener listener) {
    // Ids count up from 1 and are not handed out again, so removing an id twice cannot hit a later
    // listener.
    const int id = nextListener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void DataSource::removeListener(int id) {
    listeners_.erase(id);
}

void DataSource::changed() {
    // A listener may remove itself (a box destroyed): walk a copy.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        if (listener) listener();
}

}  // namespace store
