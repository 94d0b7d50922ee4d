#pragma once

#include "platform/DbSession.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "records/RecordTable.h"
#include "shell/MainWindow.h"
#include "shell/WorkshopDatabase.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The entries of a list, in order.
inline QStringList entriesOf(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// A workshop of its own for one test: a program folder in a temporary directory, scripted
// services (no dialog waits for a person), a fixed clock, one portrait printer, and the main
// window loaded as at start-up.
class TestWorkshop {
public:
    static inline const QDateTime Moment{QDate(2026, 12, 12), QTime(9, 30, 15)};

    explicit TestWorkshop(bool load = true)
        : services(dir.path())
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
        window = std::make_unique<MainWindow>(services);
        window->formLoad();
    }

    QString databasePath() const { return WorkshopDatabase::pathIn(dir.path()); }

    template <typename T>
    T* control(const QString& name) const
    {
        return window->control<T>(name);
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
    std::unique_ptr<MainWindow> window;
};
