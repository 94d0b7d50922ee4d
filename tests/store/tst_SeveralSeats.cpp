/*
 * Runs several independent connections ("seats") against one PostgreSQL test database at the same
 * time. The tests check four things: concurrent saves get distinct sequence and file numbers, a
 * cover based on a stale view of a row is refused, each seat sees another's writes at once, and
 * the stores carry on after the server is stopped and restarted or while another seat holds the
 * write lock. Every test builds its own Seat objects from the address of the StoreTarget that init
 * creates and cleanup drops. serverControl runs the command named by GARVEX_PG_CTL, so the restart
 * tests need that variable. Some tests change process-wide DbSession settings (the busy timeout, a
 * lost commit) and set them back after the write under test.
 */
#include "StoreTarget.h"
#include "store/CatalogueStore.h"
#include "store/Database.h"
#include "store/RecordStore.h"

#include <QProcess>
#include <QSet>
#include <QTest>
#include <memory>
#include <thread>

// Two seats on one server database: each a Database and stores of its own, with a connection
// of its own, as two running programs have.
namespace {
// Members are built in declaration order, so database exists before records and catalogue are
// built on it, and it is destroyed after them. Reordering the fields would hand the stores a
// Database that is not yet constructed.
struct Seat {
    explicit Seat(const DatabaseAddress& address)
        : database(address)
        , records(database)
        , catalogue(database)
    {}
    Database database;
    RecordStore records;
    CatalogueStore catalogue;
};

// Stops or starts the test server (scripts/with_postgres.sh tells how).
bool serverControl(const QString& action)
{
    // The variable's value is split like a shell command line, so it may carry arguments of its
    // own, and the action is appended as the last word. A stop also gets "-m fast" so that open
    // client connections are cut instead of waited for.
    const QStringList command =
        QProcess::splitCommand(qEnvironmentVariable("GARVEX_PG_CTL") + QLatin1Char(' ') + action +
                               (action == QLatin1String("stop") ? " -m fast" : ""));
    // A command that splits to nothing cannot be started, so it counts as a failure.
    if (command.isEmpty())
        return false;
    QProcess control;
    // The tool's error output shows in the test log; its standard output is captured and never
    // read.
    control.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    control.start(command.first(), command.mid(1));
    // Both a run longer than 60 seconds and a non-zero exit code count as failure.
    return control.waitForFinished(60000) && control.exitCode() == 0;
}
} // namespace

class tst_SeveralSeats : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    // QTest calls cleanup after every test function and every data row, so each starts from a new
    // database.
    void cleanup() { m_target.reset(); }
    void bothSaveAtTheSameMoment();
    void coverOfAJobAnotherSeatChanged_data();
    void coverOfAJobAnotherSeatChanged();
    void anotherSeatsSavesAreSeenAtOnce();
    void serverGoesAwayAndComesBack();
    void writeLockHeldByAnotherSeat();
    void idleSeatsGoOnAfterAServerRestart();
    void writeWhoseCommitReplyIsLost_data();
    void writeWhoseCommitReplyIsLost();

private:
    std::unique_ptr<StoreTarget> m_target;
};

void tst_SeveralSeats::init()
{
    // Always a server target, whatever the environment selects, because several live connections
    // to one database are the point of these tests.
    m_target = std::make_unique<StoreTarget>(StoreTarget::Kind::Server);
    QVERIFY2(m_target->problem().isEmpty(), qPrintable(m_target->problem()));
    // problem() holds the reason when the target is not configured or could not be created.
    QVERIFY2(m_target->create(), qPrintable(m_target->problem()));
}

void tst_SeveralSeats::bothSaveAtTheSameMoment()
{
    // 25 saves on each of two threads, 50 in all.
    constexpr int PerSeat = 25;
    // Each thread writes only the slot with its own index, so no lock is needed. The main thread
    // reads the slots only after both joins.
    std::vector<SavedJob> saved[2];
    QString failures[2];
    const auto work = [&](int seat) {
        // The Seat is built inside the thread, so each thread works over a connection of its own.
        Seat own(m_target->address());
        for (int n = 0; n < PerSeat; ++n) {
            RecordRow row;
            row[FieldSlots::CustomerName] = QStringLiteral("seat %1 job %2").arg(seat).arg(n);
            row[FieldSlots::FileNumber] = QStringLiteral("F0001"); // both show the same forecast
            // appendNumbered returns the sequence and file number the store settled on. Failures
            // are collected rather than asserted, since QVERIFY cannot be used on a worker thread.
            const Result<SavedJob> job = own.records.appendNumbered(row);
            if (job)
                saved[seat].push_back(job.value());
            else
                failures[seat] += job.error() + QLatin1Char('\n');
        }
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();
    // Both failure texts are joined, so a failure on either seat shows its reasons.
    QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(), qPrintable(failures[0] + failures[1]));
    QSet<qint64> sequences;
    QSet<QString> fileNumbers;
    // A third seat reads the results back over its own connection, not over either writer's.
    Seat reader(m_target->address());
    for (const auto& jobs : saved) {
        for (const SavedJob& job : jobs) {
            sequences.insert(job.sequence);
            fileNumbers.insert(job.fileNumber);
            // The number each seat was told is the one stored.
            QCOMPARE(reader.records.fetch(job.sequence).value().value()[FieldSlots::FileNumber],
                     std::optional<QString>(job.fileNumber));
        }
    }
    // The sets drop duplicates, so a count of 50 in each means no two saves were given the same
    // sequence or file number.
    QCOMPARE(sequences.size(), 2 * PerSeat);
    QCOMPARE(fileNumbers.size(), 2 * PerSeat);
    // The callback returns true to go on visiting, so the returned count covers every stored job:
    // exactly the 50 saved.
    QCOMPARE(reader.records.forEachJob([](const RecordRow&) { return true; }).value(),
             qint64(2 * PerSeat));
}

void tst_SeveralSeats::coverOfAJobAnotherSeatChanged_data()
{
    QTest::addColumn<bool>("deleted");
    // Row one: the other seat changes the job. Row two: it deletes it.
    QTest::newRow("covered by the other seat") << false;
    QTest::newRow("deleted by the other seat") << true;
}

void tst_SeveralSeats::coverOfAJobAnotherSeatChanged()
{
    QFETCH(bool, deleted);
    Seat a(m_target->address());
    Seat b(m_target->address());
    RecordRow row;
    row[FieldSlots::CustomerName] = QStringLiteral("Ann");
    row[FieldSlots::Telephone] = QStringLiteral("555-1");
    const qint64 sequence = a.records.append(row).value();
    // The row as seat a would show it to the operator, before the other seat acts.
    const RecordRow shownToA = a.records.fetch(sequence).value().value();

    if (deleted) {
        // remove returns true when a job was there to delete.
        QVERIFY(b.records.remove(sequence).value());
    } else {
        // Besides the telephone, the other seat writes empty text where the shown row had Null:
        // both read as an empty field, which is no change.
        QVERIFY(b.records
                    .cover(sequence,
                           [](const RecordRow& stored) {
                               RecordRow next = stored;
                               next[FieldSlots::Telephone] = QStringLiteral("555-2");
                               next[FieldSlots::City] = QStringLiteral("");
                               return next;
                           })
                    .ok());
    }
    // The last argument is the row as a showed it; the cover compares it with what is stored now.
    // The empty braces stand for the item-lines argument, left empty here.
    const auto byA = a.records.cover(
        sequence,
        [](const RecordRow& stored) {
            RecordRow next = stored;
            next[FieldSlots::CustomerName] = QStringLiteral("Ann Lee");
            return next;
        },
        {}, shownToA);
    // When the job is gone, the cover succeeds but returns an empty optional, and it must not
    // bring the job back.
    if (deleted) {
        QVERIFY(byA.ok());
        QVERIFY(!byA.value().has_value()); // gone: nothing written
        QVERIFY(!b.records.fetch(sequence).value().has_value());
        return;
    }
    // The refused cover's error is ChangedText followed by the display name of the changed field
    // in parentheses. Only Telephone is named, because City going from Null to empty text is not a
    // change.
    QVERIFY(!byA.ok());
    QCOMPARE(byA.error(),
             QStringLiteral("%1 (%2)").arg(RecordStore::ChangedText,
                                           FieldTable::displayName(FieldSlots::Telephone)));
    const RecordRow stored = b.records.fetch(sequence).value().value();
    QCOMPARE(stored[FieldSlots::Telephone], std::optional<QString>("555-2"));
    // The customer name is still Ann, so the refused cover wrote nothing.
    QCOMPARE(stored[FieldSlots::CustomerName], std::optional<QString>("Ann"));
    // Shown again as it is now, the cover goes through.
    const RecordRow current = a.records.fetch(sequence).value().value();
    // A cover that writes returns the stored row, so has_value() confirms the retry went in.
    QVERIFY(a.records
                .cover(
                    sequence,
                    [](const RecordRow& s) {
                        RecordRow next = s;
                        next[FieldSlots::CustomerName] = QStringLiteral("Ann Lee");
                        return next;
                    },
                    {}, current)
                .value()
                .has_value());
}

void tst_SeveralSeats::anotherSeatsSavesAreSeenAtOnce()
{
    Seat a(m_target->address());
    Seat b(m_target->address());
    // Both seats have read before: their connections are open.
    QCOMPARE(b.records.nextFileNumber().value(), QStringLiteral("F0001"));
    QVERIFY(b.catalogue.readItems("E28M20_ENG").ok());

    RecordRow row;
    row[FieldSlots::Licence] = QStringLiteral("AB-12");
    row[FieldSlots::CustomerName] = QStringLiteral("Ann");
    QVERIFY(a.records.append(row).ok());
    // a's one save moves b's next file number from F0001 to F0002.
    QCOMPARE(b.records.nextFileNumber().value(), QStringLiteral("F0002"));
    QCOMPARE(b.records.findSame("AB-12", "Ann").value().size(), size_t(1));
    QCOMPARE(b.records.findByKeywords("%1", {{FieldSlots::Licence, "AB-12"}}, 10)->size(),
             size_t(1));

    // A catalogue saved on one seat is what the other loads at its next model choice.
    Result<CatalogueContents> items = a.catalogue.readItems("E28M20_ENG");
    // Item 0's price is changed and written back with the version it was read at, so the write is
    // not a conflict.
    items.value().items[0].unitPrice = QStringLiteral("41.5");
    QVERIFY(a.catalogue.writeItems("E28M20_ENG", items->items, items->version).ok());
    ItemGrid grid;
    QVERIFY(b.catalogue.readItemTable("E28M20_ENG", grid).ok());
    // Column 8 of b's grid shows the price a just wrote.
    QCOMPARE(grid.cell(0, 8), QStringLiteral("41.5"));
}

void tst_SeveralSeats::serverGoesAwayAndComesBack()
{
    Seat seat(m_target->address());
    RecordRow row;
    row[FieldSlots::CustomerName] = QStringLiteral("before");
    QVERIFY(seat.records.append(row).ok());
    // The items and their version are kept so a write can be attempted while the server is down.
    const Result<CatalogueContents> items = seat.catalogue.readItems("E30M40_ENG");
    QVERIFY(items);

    QVERIFY(serverControl(QStringLiteral("stop")));
    row[FieldSlots::CustomerName] = QStringLiteral("while away");
    const Result<qint64> saved = seat.records.append(row);
    const Status written = seat.catalogue.writeItems("E30M40_ENG", items->items, items->version);
    // The server is started again before any failure is asserted, so a failing check here does not
    // leave it stopped for the later tests.
    const bool restarted = serverControl(QStringLiteral("start"));
    QVERIFY(restarted);
    QVERIFY(!saved.ok());
    // A failed save must carry a reason text, not just a failure flag.
    QVERIFY2(!saved.error().isEmpty(), "a failure says why");
    QVERIFY(!written.ok());

    // The next operation connects again by itself; nothing of the failed ones is there.
    row[FieldSlots::CustomerName] = QStringLiteral("after");
    // The same Seat, with its broken connection, must reconnect on its own for this save.
    const Result<qint64> again = seat.records.append(row);
    QVERIFY2(again, qPrintable(again.error()));
    QStringList names;
    QVERIFY(seat.records
                .forEachJob([&](const RecordRow& job) {
                    names << job[FieldSlots::CustomerName].value_or("");
                    return true;
                })
                .ok());
    // Only the saves made while the server was up are stored, in their order.
    QCOMPARE(names, (QStringList{"before", "after"}));
    // An unchanged catalogue version shows the write attempted while the server was down stored
    // nothing.
    QCOMPARE(seat.catalogue.readItems("E30M40_ENG")->version, items->version);
}

// Another seat holds the write lock for the whole wait: the save says the database is in use by
// another seat, and stores nothing; once the lock is free, it goes in.
void tst_SeveralSeats::writeLockHeldByAnotherSeat()
{
    const int timeout = DbSession::busyTimeout();
    // A short wait of 300 ms, so the refused save gives up quickly. The previous value is put back
    // at the end.
    DbSession::setBusyTimeout(300);
    Seat seat(m_target->address());
    RecordRow row;
    row[FieldSlots::Licence] = QStringLiteral("AB-12");
    // otherSeat lives only inside this lambda, so its lock is released when the lambda returns,
    // before the second append below.
    const Result<qint64> refused = [&] {
        DbSession otherSeat(m_target->address());
        // If begin fails, the result carries a different text, so the comparison with
        // serverInUseText fails instead of passing for the wrong reason.
        if (!otherSeat.begin())
            return Result<qint64>::failure(QStringLiteral("the other seat took no lock"));
        return seat.records.append(row);
    }();
    QVERIFY(!refused);
    QCOMPARE(refused.error(), DbSession::serverInUseText());
    // The refused save left no job behind.
    QCOMPARE(seat.records.jobCount().value(), qint64(0));
    QVERIFY(seat.records.append(row).ok());
    DbSession::setBusyTimeout(timeout);
}

// The server was stopped and started while the seats stood idle, each with its connection open:
// the first thing each does next goes through without a failure.
void tst_SeveralSeats::idleSeatsGoOnAfterAServerRestart()
{
    Seat saver(m_target->address());
    Seat searcher(m_target->address());
    Seat coverer(m_target->address());
    Seat remover(m_target->address());
    Seat reader(m_target->address());
    RecordRow row;
    row[FieldSlots::Licence] = QStringLiteral("AB-12");
    // Two jobs with the same licence; each later check reads both.
    const qint64 first = saver.records.append(row).value();
    const qint64 second = saver.records.append(row).value();
    // Each seat runs one read now, so its connection is open before the restart.
    QCOMPARE(searcher.records.findByKeywords("%1", {{FieldSlots::Licence, "AB-12"}}, 10)->size(),
             size_t(2));
    QVERIFY(coverer.records.fetch(first).value().has_value());
    QVERIFY(remover.records.fetch(second).value().has_value());
    const Result<CatalogueContents> items = reader.catalogue.readItems("E28M20_ENG");
    QVERIFY(items);

    QVERIFY(serverControl(QStringLiteral("stop")));
    QVERIFY(serverControl(QStringLiteral("start")));

    const Result<qint64> saved = saver.records.append(row);
    QVERIFY2(saved, qPrintable(saved.error()));
    const auto found = searcher.records.findByKeywords("%1", {{FieldSlots::Licence, "AB-12"}}, 10);
    QVERIFY2(found, qPrintable(found.error()));
    // The two jobs from before the restart plus the one saved after it.
    QCOMPARE(found->size(), size_t(3));
    const auto covered = coverer.records.cover(first, [](const RecordRow& stored) {
        RecordRow next = stored;
        next[FieldSlots::City] = QStringLiteral("Springfield");
        return next;
    });
    QVERIFY2(covered, qPrintable(covered.error()));
    const Result<bool> removed = remover.records.remove(second);
    QVERIFY2(removed, qPrintable(removed.error()));
    QVERIFY(removed.value());
    const Result<CatalogueContents> again = reader.catalogue.readItems("E28M20_ENG");
    QVERIFY2(again, qPrintable(again.error()));
    // The catalogue read after the restart is identical to the one before.
    QCOMPARE(again->items, items->items);
}

void tst_SeveralSeats::writeWhoseCommitReplyIsLost_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("committed");     // lost after the database stored the write
    QTest::addColumn<bool>("lookupBlocked"); // another seat holds the write lock meanwhile
    // Three kinds of write times three kinds of loss make nine rows. lookupBlocked is set only
    // together with committed.
    for (const char* write : {"save", "cover", "deletion"}) {
        QTest::addRow("%s, lost before the commit", write) << write << false << false;
        QTest::addRow("%s, reply lost", write) << write << true << false;
        QTest::addRow("%s, reply lost, no way to find out", write) << write << true << true;
    }
}

// The connection is lost at the commit of a save, a cover or a deletion. The seat connects again
// and finds out whether the write went in, and says so: done (a save with its number), NOT done,
// or, when the database cannot tell it, that the outcome is unknown. It never says NOT done of
// a write that went in.
void tst_SeveralSeats::writeWhoseCommitReplyIsLost()
{
    QFETCH(QString, write);
    QFETCH(bool, committed);
    QFETCH(bool, lookupBlocked);
    Seat seat(m_target->address());
    RecordRow row;
    row[FieldSlots::Licence] = QStringLiteral("AB-12");
    row[FieldSlots::CoverCount] = QStringLiteral("0");
    // A job saved first, so a numbered save under test gets sequence kept + 1 and file number
    // F0002.
    const qint64 kept = seat.records.append(row).value();

    const int timeout = DbSession::busyTimeout();
    // A short busy timeout, so a check that is blocked by the held lock gives up quickly.
    DbSession::setBusyTimeout(300);
    std::unique_ptr<DbSession> otherSeat;
    // Arms a loss of the next commit's reply, either before or after the database stores the
    // write. When lookupBlocked is set, the callback opens another session that holds the write
    // lock, so the seat cannot find out the outcome once it reconnects.
    DbSession::loseNextCommit(
        committed ? DbSession::CommitLoss::AfterCommit : DbSession::CommitLoss::BeforeCommit, [&] {
            if (!lookupBlocked)
                return;
            otherSeat = std::make_unique<DbSession>(m_target->address());
            otherSeat->begin(); // takes the write lock
        });
    bool stored = false;
    QString error;
    if (write == QLatin1String("save")) {
        row[FieldSlots::FileNumber] = QStringLiteral("F0001");
        const Result<SavedJob> saved = seat.records.appendNumbered(row);
        // The number is checked only when the save reports itself done.
        if (saved) {
            QCOMPARE(saved->sequence, kept + 1);
            QCOMPARE(saved->fileNumber, QStringLiteral("F0002"));
        }
        error = saved ? QString() : saved.error();
    } else if (write == QLatin1String("cover")) {
        const auto covered = seat.records.cover(kept, [](const RecordRow& stored) {
            RecordRow next = stored;
            next[FieldSlots::CoverCount] = QStringLiteral("1");
            return next;
        });
        if (covered)
            QCOMPARE(covered.value().value()[FieldSlots::CoverCount], std::optional<QString>("1"));
        error = covered ? QString() : covered.error();
    } else {
        const Result<bool> removed = seat.records.remove(kept);
        if (removed)
            QVERIFY(removed.value());
        error = removed ? QString() : removed.error();
    }
    // Disarms the loss so later commits go through, then drops the other session's lock, then
    // restores the timeout.
    DbSession::loseNextCommit(DbSession::CommitLoss::None);
    otherSeat.reset();
    DbSession::setBusyTimeout(timeout);

    // A fresh seat reads the outcome over a connection that saw none of the loss.
    Seat reader(m_target->address());
    // What counts as stored depends on the write: the new job exists, the cover count reads "1",
    // or the job is gone.
    if (write == QLatin1String("save"))
        stored = reader.records.fetch(kept + 1).value().has_value();
    else if (write == QLatin1String("cover"))
        stored = reader.records.fetch(kept).value().value()[FieldSlots::CoverCount] == "1";
    else
        stored = !reader.records.fetch(kept).value().has_value();
    // The database must hold the write exactly when the commit went through.
    QCOMPARE(stored, committed);
    // When the outcome could not be looked up, the error starts with UncertainText and includes
    // the start of the in-use message.
    if (lookupBlocked) {
        QVERIFY2(error.startsWith(RecordStore::UncertainText), qPrintable(error));
        QVERIFY2(error.contains(DbSession::serverInUseText().left(30)), qPrintable(error));
    } else if (stored) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else {
        // A write that did not go in must be reported as failed, never as uncertain.
        QVERIFY2(!error.isEmpty() && !error.startsWith(RecordStore::UncertainText),
                 qPrintable(error));
    }
    // The seat goes on over a new connection.
    QVERIFY(seat.records.append(row).ok());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_SeveralSeats)
#include "tst_SeveralSeats.moc"
