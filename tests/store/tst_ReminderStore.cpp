#include "StoreTarget.h"
#include "store/DueScan.h"
#include "store/RecordStore.h"
#include "store/ReminderStore.h"

#include <QTest>
#include <memory>

// The intervals, the contact marks and the due list, run once on an SQLite file and once on a
// PostgreSQL server database (GARVEX_STORE, see StoreTarget).
class tst_ReminderStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void defaultIntervalsForEveryModel();
    void intervalsWrittenAndRead();
    void dueListOfTheFixture();
    void contactMarkClearedByANewJob();
    void missingDatabaseReported();

private:
    std::unique_ptr<StoreTarget> m_target;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<RecordStore> m_records;
};

namespace {
const QDate Today(2025, 6, 1);

qint64 save(RecordStore& records, const QString& licence, const QString& date,
            const QString& distance, int service, const QString& customer = QStringLiteral("Ann"))
{
    RecordRow row;
    row[FieldSlots::Licence] = licence;
    row[FieldSlots::RecordDate] = date;
    row[FieldSlots::Distance] = distance;
    row[FieldSlots::CarType] = QStringLiteral("0");
    row[FieldSlots::EngineType] = QStringLiteral("0");
    for (int s = 1; s <= 3; ++s)
        row[FieldSlots::FirstService + s - 1] =
            s == service ? QStringLiteral("True") : QStringLiteral("False");
    row[FieldSlots::CustomerName] = customer;
    row[FieldSlots::Telephone] = QStringLiteral("555-") + licence;
    row[FieldSlots::Mobile] = QStringLiteral("0170-") + licence;
    const Result<qint64> saved = records.append(row);
    return saved ? saved.value() : -1;
}

QStringList shown(const std::vector<DueEntry>& entries)
{
    QStringList lines;
    for (const DueEntry& entry : entries)
        lines << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(entry.licence, entry.customer, entry.mobile)
                     .arg(entry.due.service)
                     .arg(entry.due.dueKm.value_or(0))
                     .arg(entry.due.dueDate->toString(Qt::ISODate));
    return lines;
}
} // namespace

// Dates are written in ISO form so that the fixture reads the same in every locale. The first
// model's default intervals: oil service 10,000 KM / 12 months, inspection 1 20,000 / 24,
// inspection 2 40,000 / 48.
void tst_ReminderStore::init()
{
    m_target = std::make_unique<StoreTarget>(StoreTarget::fromEnvironment());
    QVERIFY2(m_target->problem().isEmpty(), qPrintable(m_target->problem()));
    QVERIFY2(m_target->create(), qPrintable(m_target->problem()));
    m_database = std::make_unique<Database>(m_target->address());
    QVERIFY(m_database->prepare().usable());
    m_records = std::make_unique<RecordStore>(*m_database);
    RecordStore& records = *m_records;
    // 50 KM a day: 20,000 KM on 19 Jul 2024, long overdue; the newest job names the customer.
    QVERIFY(save(records, "OVER", "2024-01-01", "10,000KM", 1, "Old name") > 0);
    save(records, "OVER", "2024-07-01", "19,100KM", 0, "New name");
    // One visit each: by the months alone.
    save(records, "SOON", "2024-06-10", "5000KM", 1);
    save(records, "LATER", "2024-09-01", "5000KM", 1);
    save(records, "MAY", "2024-05-01", "7000KM", 1);
    save(records, "INSP", "2021-06-15", "30000KM", 3);
    // Its date cannot be read: skipped, never guessed.
    QVERIFY(save(records, "BADDATE", "someday", "1000KM", 1) > 0);
}

void tst_ReminderStore::cleanup()
{
    m_records.reset();
    m_database.reset();
    m_target.reset();
}

void tst_ReminderStore::defaultIntervalsForEveryModel()
{
    ReminderStore reminders(*m_database);
    const auto models = reminders.modelIntervals();
    QVERIFY2(models, qPrintable(models.error()));
    QCOMPARE(models.value().size(), std::size_t(7));
    for (const ModelIntervals& model : models.value()) {
        QCOMPARE(model.services[0], (ServiceDue::Interval{10000, 12}));
        QCOMPARE(model.services[2], (ServiceDue::Interval{40000, 48}));
    }
    // List positions: the engines of the third car type count from 0 again.
    QCOMPARE(models.value()[3].carTypePosition, 2);
    QCOMPARE(models.value()[3].enginePosition, 1);
}

void tst_ReminderStore::intervalsWrittenAndRead()
{
    const DatabaseAddress& path = m_target->address();
    ReminderStore reminders(*m_database);
    const qint64 first = reminders.modelIntervals().value().front().modelId;
    QVERIFY(reminders.writeIntervals(first, {ServiceDue::Interval{15000, std::nullopt},
                                             ServiceDue::Interval{},
                                             ServiceDue::Interval{std::nullopt, 36}}));
    const auto table = reminders.intervals();
    QVERIFY(table);
    QCOMPARE(table.value().of(0, 0, 1), (ServiceDue::Interval{15000, std::nullopt}));
    QVERIFY(table.value().of(0, 0, 2).isEmpty());
    QCOMPARE(table.value().of(0, 0, 3), (ServiceDue::Interval{std::nullopt, 36}));
    QVERIFY(!reminders.writeIntervals(999, {}));

    // Oil service by distance alone: the single visits have no date to be due on; inspection 2
    // after 36 months is long overdue.
    const auto due = DueScan::run(path, Today, 30);
    QVERIFY2(due, qPrintable(due.error()));
    QCOMPARE(shown(due.value().entries),
             (QStringList{"INSP|Ann|0170-INSP|3|0|2024-06-15",
                          "OVER|New name|0170-OVER|1|25000|2024-10-27"}));
}

void tst_ReminderStore::dueListOfTheFixture()
{
    const auto due = DueScan::run(m_target->address(), Today, 30);
    QVERIFY2(due, qPrintable(due.error()));
    QCOMPARE(shown(due.value().entries), (QStringList{"OVER|New name|0170-OVER|1|20000|2024-07-19",
                                                      "MAY|Ann|0170-MAY|1|17000|2025-05-01",
                                                      "SOON|Ann|0170-SOON|1|15000|2025-06-10",
                                                      "INSP|Ann|0170-INSP|3|70000|2025-06-15"}));
    QCOMPARE(due.value().jobs, 7);
    QCOMPARE(due.value().vehicles, 6);
    QCOMPARE(due.value().skippedJobs, 1);
    QVERIFY(!due.value().cancelled);

    // A shorter window leaves out what is not yet due.
    const auto overdue = DueScan::run(m_target->address(), Today, 0);
    QVERIFY(overdue);
    QCOMPARE(overdue.value().entries.size(), std::size_t(2));
}

void tst_ReminderStore::contactMarkClearedByANewJob()
{
    const DatabaseAddress& path = m_target->address();
    ReminderStore reminders(*m_database);
    const auto before = DueScan::run(path, Today, 30);
    QVERIFY(before);
    const DueEntry may = before.value().entries.at(1);
    QCOMPARE(may.licence, QStringLiteral("MAY"));
    QVERIFY(reminders.markContacted({may.licence, may.due.service, Today, may.newestSequence}));
    QVERIFY(!reminders.markContacted({may.licence, 0, Today, may.newestSequence}));
    const auto marked = DueScan::run(path, Today, 30);
    QVERIFY(marked);
    QCOMPARE(marked.value().entries.size(), std::size_t(3));
    QCOMPARE(reminders.contactMarks().value().front().contactedOn, Today);

    // A job without a service: the oil service is still due, and the mark no longer holds.
    QVERIFY(save(*m_records, "MAY", "2025-05-20", "9000KM", 0) > 0);
    const auto after = DueScan::run(path, Today, 30);
    QVERIFY(after);
    QCOMPARE(after.value().entries.size(), std::size_t(4));
    QCOMPARE(after.value().entries.at(1).licence, QStringLiteral("MAY"));
}

void tst_ReminderStore::missingDatabaseReported()
{
    const DatabaseAddress missing =
        m_target->kind() == StoreTarget::Kind::File
            ? DatabaseAddress::file(m_target->scratchFolder() + QStringLiteral("/none.mdb"))
            : m_target->address().withDatabaseName(QStringLiteral("garvex_no_such_database"));
    const auto due = DueScan::run(missing, Today, 30);
    QVERIFY(!due);
    QVERIFY(due.error().contains(QStringLiteral("cannot be opened")));
}

QTEST_GUILESS_MAIN(tst_ReminderStore)
#include "tst_ReminderStore.moc"
