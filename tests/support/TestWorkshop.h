#pragma once

#include "StoreOn.h"
#include "TestHelpers.h"
#include "catalogue/CostSummary.h"
#include "catalogue/ModelSelection.h"
#include "catalogue/RepairCatalogue.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "records/Confirmation.h"
#include "records/FileNumbering.h"
#include "records/RecordForm.h"
#include "records/RecordSaving.h"
#include "search/RecordRetrieval.h"
#include "shell/MainWindow.h"
#include "shell/WorkingModes.h"
#include "store/DbSession.h"
#include "store/RecordStore.h"
#include "store/WorkshopDatabase.h"
#include "store/WorkshopStores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A workshop of its own for one test: a program folder in a temporary directory, scripted
// services (no dialog waits for a person), a fixed clock, one portrait printer, and the main
// window loaded as at start-up.
class TestWorkshop {
public:
    static inline const QDateTime Moment{QDate(2026, 12, 12), QTime(9, 30, 15)};

    explicit TestWorkshop(bool load = true)
        : services(dir.path(), dir.filePath(QStringLiteral("garvex.conf")))
    {
        registerFontSubstitutes();
        services.setScripted(true);
        services.clock.fixAt(Moment);
        services.printer.setInstalledForTest({{"Desk printer", QPageLayout::Portrait, true, true}});
        if (load)
            loadWindow();
    }

    void loadWindow()
    {
        makeWindow();
        window->formLoad();
    }

    // The main window over the workshop's own stores, not loaded yet.
    void makeWindow()
    {
        window.reset();
        stores = std::make_unique<WorkshopStores>(databasePath());
        window = std::make_unique<MainWindow>(services, *stores);
    }

    QString databasePath() const { return WorkshopDatabase::pathIn(dir.path()); }

    template <typename T>
    T* control(const QString& name) const
    {
        return window->control<T>(name);
    }

    // Fills the entry area with a job: E32 with M60_1 under the oil service (which ticks its
    // wage), the given licence and customer, and the 3rd item ticked.
    void enterJob(const QString& licence = QStringLiteral("ABC_12345"),
                  const QString& name = QStringLiteral("Ann Lee"),
                  const QString& telephone = QStringLiteral("555-0101"),
                  const QString& mobile = QStringLiteral("0912-000-111"))
    {
        control<QComboBox>("Combo1")->setCurrentIndex(2);
        control<QComboBox>("Combo2")->setCurrentIndex(1);
        control<QCheckBox>("Check3")->setChecked(true);
        control<QLineEdit>("Text1")->setText(licence);
        control<QLineEdit>("Text2")->setText(QStringLiteral("12000KM"));
        control<QLineEdit>("Text3")->setText(name);
        control<QLineEdit>("Text4")->setText(telephone);
        control<QLineEdit>("Text5")->setText(mobile);
        control<QLineEdit>("Text6")->setText(QStringLiteral("Springfield"));
    }

    // Stores a row with the given columns (others Null) and returns its sequence number.
    qint64 store(const QMap<int, QString>& columns) const
    {
        RecordRow row;
        for (auto it = columns.begin(); it != columns.end(); ++it)
            row[std::size_t(it.key())] = it.value();
        return StoreOn(databasePath()).records.append(row).value();
    }

    RecordRow stored(qint64 sequence) const
    {
        return StoreOn(databasePath()).records.fetch(sequence).value().value_or(RecordRow());
    }

    int storedCount() const
    {
        DbSession session(databasePath());
        QSqlQuery query = session.query();
        session.exec(query, QStringLiteral("SELECT count(*) FROM CustomData"));
        return query.next() ? query.value(0).toInt() : -1;
    }

    // Runs statements on the database file directly, as another program would.
    bool sql(const QString& statement) const
    {
        DbSession session(databasePath());
        QSqlQuery query = session.query();
        return session.exec(query, statement);
    }

    QTemporaryDir dir;
    Services services;
    std::unique_ptr<WorkshopStores> stores;
    std::unique_ptr<MainWindow> window;
};
