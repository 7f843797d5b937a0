#include "store/data_source.h"

#include <QFileInfo>

#include "store/error.h"

namespace store {

DataSource::DataSource(QString name) : name_(std::move(name)) {}
DataSource::~DataSource() = default;

void DataSource::setDatabase(const QString& path) {
    leaveNew();
    writePending();
    set_.reset();
    db_.reset();
    path_ = path;
}

void DataSource::setTable(const QString& table) {
    leaveNew();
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
    leaveNew();
    writePending();
    set_.reset();
    db_.reset();
    if (path_.isEmpty())
        throw Error(
            QStringLiteral("A fonte de dados %1 não aponta para nenhum arquivo.").arg(name_));
    auto db = std::make_unique<Database>(path_);
    auto set = std::make_unique<RecordSet>(*db, table_);
    db_ = std::move(db);
    set_ = std::move(set);
    changed();
}

void DataSource::close() {
    leaveNew();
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
    if (newRecord_) {
        if (const auto it = pending_.find(field); it != pending_.end()) return it->second;
        if (const auto it = shownNew_.find(field); it != shownNew_.end()) return it->second;
        return {};
    }
    if (!hasCurrent()) return {};
    return set_->value(field);
}

void DataSource::setPending(const QString& field, const QVariant& value) {
    pending_[field] = value;
}

void DataSource::writePending() {
    if (newRecord_) {
        storeNew(true);
        return;
    }
    if (pending_.empty()) return;
    // Taken out first: a failing write must not be retried on every later move.
    auto pending = std::move(pending_);
    pending_.clear();
    if (!set_ || !hasCurrent()) return;
    set_->edit();
    try {
        for (const auto& [field, value] : pending) set_->setValue(field, value);
    } catch (const FieldValueError& e) {
        set_->cancelUpdate();
        throw describe(e);
    }
    set_->update();
}

void DataSource::beginNew(std::map<QString, QVariant> shown) {
    writePending();
    records();  // throws when the source is not open
    newRecord_ = true;
    shownNew_ = std::move(shown);
    changed();
}

void DataSource::discardNew() {
    if (!newRecord_) return;
    newRecord_ = false;
    shownNew_.clear();
    pending_.clear();
    changed();
}

namespace {

bool typedOver(const std::map<QString, QVariant>& shown,
               const std::map<QString, QVariant>& pending) {
    const auto asText = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    for (const auto& [field, value] : pending) {
        const auto it = shown.find(field);
        if (asText(value).trimmed() != (it == shown.end() ? QString() : asText(it->second)))
            return true;
    }
    return false;
}

}  // namespace

bool DataSource::newRecordTyped() const {
    return newRecord_ && typedOver(shownNew_, pending_);
}

void DataSource::leaveNew() {
    if (newRecord_) storeNew(false);
}

void DataSource::storeNew(bool keepOnFailure) {
    // A line the record cannot hold stays shown, as typed, for the user to correct, while the
    // source stays on the table; one left with the table goes after the message.
    newRecord_ = false;
    auto shown = std::move(shownNew_);
    auto pending = std::move(pending_);
    shownNew_.clear();
    pending_.clear();
    if (!typedOver(shown, pending) || !set_) return;  // nobody typed into the line: no record
    auto record = shown;
    for (const auto& [field, value] : pending) record[field] = value;
    set_->addNew();
    try {
        for (const auto& [field, value] : record) set_->setValue(field, value);
    } catch (const FieldValueError& e) {
        set_->cancelUpdate();
        if (keepOnFailure) {
            newRecord_ = true;
            shownNew_ = std::move(shown);
            pending_ = std::move(pending);
        }
        throw describe(e);
    }
    set_->update();
    set_->moveLast();
}

Error DataSource::describe(const FieldValueError& error) const {
    if (!wording_) return error;
    const QString text = wording_(error);
    return text.isEmpty() ? Error(error) : Error(text);
}

void DataSource::addAndStore() {
    writePending();
    if (newRecord_) discardNew();
    RecordSet& r = records();
    r.addNew();
    r.update();
    r.moveLast();
    changed();
}

void DataSource::removeCurrent() {
    pending_.clear();  // the edits belonged to the record that goes
    newRecord_ = false;
    shownNew_.clear();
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
