#include "SmallCatalogue.h"
#include "platform/ControlEvents.h"
#include "workshop/CatalogueItemModel.h"
#include "workshop/CatalogueWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

namespace {
QModelIndex cell(CatalogueWindow& window, int row, int column)
{
    return window.items().index(row, column);
}
} // namespace

// The catalogue window as the operator uses it beside the main window.
class tst_CatalogueWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void workshopMenuFollowsFunction();
    void savedPriceIsWhatTheMainWindowCosts();
    void refusedValuesAreNamedAndNothingIsSaved();
    void changeByAnotherSeatIsAConflict();
    void newModelAppearsInTheMainWindowsLists();
    void jobSavedBeforeAPriceChangeKeepsItsPrices();
    void retiredModelsLeaveTheListsButTheirPlaces();

private:
    std::unique_ptr<TestWorkshop> m_shop;
};

void tst_CatalogueWindow::init()
{
    m_shop = std::make_unique<TestWorkshop>();
    QVERIFY(useSmallCatalogue(*m_shop));
}

void tst_CatalogueWindow::workshopMenuFollowsFunction()
{
    QStringList titles;
    for (QAction* menu : m_shop->window->menuBar()->actions())
        titles << menu->text().remove(QLatin1Char('&'));
    QCOMPARE(titles, QStringList({"File", "Function", "Workshop", "HELP"}));
    auto* entry = m_shop->window->findChild<QAction*>(QStringLiteral("menCatalogue"));
    QVERIFY(entry);
    entry->trigger();
    auto* window = m_shop->window->findChild<QWidget*>(QStringLiteral("CatalogueWindow"));
    QVERIFY(window && window->isVisible());
    QCOMPARE(m_shop->window->openCatalogue().table()->model()->columnCount(),
             int(CatalogueItemModel::ColumnCount));
}

void tst_CatalogueWindow::savedPriceIsWhatTheMainWindowCosts()
{
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    QCOMPARE(window.items().rowCount(), 5);
    QCOMPARE(
        window.items().data(cell(window, 2, CatalogueItemModel::Name), Qt::DisplayRole).toString(),
        QStringLiteral("Oil filter"));
    QVERIFY(window.items().setData(cell(window, 2, CatalogueItemModel::UnitPrice), "52.5",
                                   Qt::EditRole));
    // The amounts follow, and cannot be typed.
    QCOMPARE(window.items()
                 .data(cell(window, 2, CatalogueItemModel::LineAmount), Qt::DisplayRole)
                 .toString(),
             QStringLiteral("52.50"));
    QVERIFY(!(window.items().flags(cell(window, 2, CatalogueItemModel::LineAmount)) &
              Qt::ItemIsEditable));
    QVERIFY(window.save());

    // The main window's next model choice costs with the new price.
    shop.window->modes().showWorkFrames(1);
    shop.enterJob();
    QVERIFY(linesOf(shop.control<QListWidget>("List1")).contains("3.Oil filter>>1x52.5=$52.50"));
}

void tst_CatalogueWindow::refusedValuesAreNamedAndNothingIsSaved()
{
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    const QByteArray before = fingerprint(shop.databasePath());
    window.items().setData(cell(window, 0, CatalogueItemModel::UnitPrice), "1,5", Qt::EditRole);
    window.items().setData(cell(window, 1, CatalogueItemModel::Quantity), "-2", Qt::EditRole);
    QVERIFY(!window.save());
    const QString notice = shop.services.messages.notices().last();
    QVERIFY2(notice.contains(QLatin1String("NOT saved")), qPrintable(notice));
    QVERIFY2(notice.count(QLatin1String("item"), Qt::CaseInsensitive) >= 2, qPrintable(notice));
    QCOMPARE(fingerprint(shop.databasePath()), before);
}

void tst_CatalogueWindow::changeByAnotherSeatIsAConflict()
{
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    window.items().setData(cell(window, 0, CatalogueItemModel::UnitPrice), "41", Qt::EditRole);
    // Another program changes the table meanwhile.
    QVERIFY(shop.sql("UPDATE E32M60_1_ENG SET unit_price = '99' WHERE item_no = 2"));
    const QByteArray changed = fingerprint(shop.databasePath());
    shop.services.messages.setNextAnswer(true); // read them again
    QVERIFY(!window.save());
    QVERIFY(
        shop.services.messages.questions().last().contains(QLatin1String("changed by another")));
    QCOMPARE(fingerprint(shop.databasePath()), changed);
    QCOMPARE(window.items()
                 .data(cell(window, 1, CatalogueItemModel::UnitPrice), Qt::DisplayRole)
                 .toString(),
             QStringLiteral("99"));
    QVERIFY(!window.items().isModified());
}

void tst_CatalogueWindow::newModelAppearsInTheMainWindowsLists()
{
    TestWorkshop& shop = *m_shop;
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    shop.services.dialogs.setNextText(QStringLiteral("E36"));
    shop.services.dialogs.setNextText(QStringLiteral("M50"));
    shop.services.messages.setNextAnswer(true); // a copy of the shown model's items
    window.addModel();
    QCOMPARE(window.shownTable(), QStringLiteral("E36M50_ENG"));
    QCOMPARE(window.items().rowCount(), 5);
    auto* carTypes = shop.control<QComboBox>("Combo1");
    QVERIFY(entriesOf(carTypes).contains("E36"));
    carTypes->setCurrentIndex(int(entriesOf(carTypes).indexOf("E36")));
    QCOMPARE(entriesOf(shop.control<QComboBox>("Combo2")), QStringList{"M50"});
    shop.control<QComboBox>("Combo2")->setCurrentIndex(0);
    QCOMPARE(shop.control<QCheckBox>("Check3")->text(), QStringLiteral("3.Oil filter"));

    // A name that cannot be a table name is refused with a message.
    shop.services.dialogs.setNextText(QStringLiteral("E3'6; DROP"));
    shop.services.dialogs.setNextText(QStringLiteral("M50"));
    shop.services.messages.setNextAnswer(false);
    window.addModel();
    QVERIFY(shop.services.messages.notices().last().contains(QLatin1String("NOT added")));
}

void tst_CatalogueWindow::jobSavedBeforeAPriceChangeKeepsItsPrices()
{
    TestWorkshop& shop = *m_shop;
    // A job (oil filter and the oil service wage) saved at today's prices.
    shop.window->modes().showWorkFrames(1);
    shop.enterJob();
    shop.control<QAbstractButton>("Command1")->click();
    const QStringList confirmedLines =
        linesOf(shop.control<QListWidget>("List2")).filter(QStringLiteral(">>"));
    shop.services.messages.setNextAnswer(true);
    shop.control<QAbstractButton>("CmdSaveNew")->click();
    QCOMPARE(shop.storedCount(), 1);
    const std::vector<JobItemLine> kept = shop.stores->records().itemsOf(1).value();
    QCOMPARE(int(kept.size()), 2);
    QCOMPARE(kept[0].name, QStringLiteral("Oil filter"));
    QCOMPARE(kept[0].unitPrice, QStringLiteral("45"));
    QCOMPARE(kept[1].itemNo, 5);
    const QString savedTotal = shop.stored(1)[FieldSlots::TotalLine].value_or(QString());
    QCOMPARE(savedTotal, QStringLiteral("TOTAL:145x1.2=$174"));
    // Its report as retrieved at the prices it was saved with: the same from the kept lines as
    // from the window's cost list.
    const auto reportOfTheSavedJob = [&shop] {
        shop.control<QAbstractButton>("OptionShow")->click();
        shop.control<QAbstractButton>("CmdShowall")->click();
        ControlEvents::selectRow(shop.control<QListWidget>("List4"), -1);
        ControlEvents::selectRow(shop.control<QListWidget>("List4"), 0);
        return linesOf(shop.control<QListWidget>("List2"));
    };
    const QStringList reportBefore = reportOfTheSavedJob();
    const QStringList keptLines = reportBefore.filter(QStringLiteral(">>"));
    QCOMPARE(keptLines,
             (QStringList{"3.Oil filter>>1x45=$45", "5.Oil service wage>>1.25x80=$100"}));
    QCOMPARE(confirmedLines.mid(0, keptLines.size()), keptLines);
    QVERIFY(!shop.control<QLabel>("LabelTotal")->text().contains(QLatin1String("Saved with")));

    // The oil filter costs more now.
    CatalogueWindow& window = shop.window->openCatalogue();
    QVERIFY(window.showModel(QStringLiteral("E32M60_1_ENG")));
    window.items().setData(cell(window, 2, CatalogueItemModel::UnitPrice), "55", Qt::EditRole);
    QVERIFY(window.save());

    // Retrieved, the job says both, and its report shows the lines and total it was saved with.
    QCOMPARE(reportOfTheSavedJob(), reportBefore);
    const QString total = shop.control<QLabel>("LabelTotal")->text();
    QVERIFY2(total.contains(QStringLiteral("Saved with a total of TOTAL:145x1.2=$174; at today's "
                                           "prices TOTAL:155x1.2=$186")),
             qPrintable(total));
    // The stored lines stay as saved.
    QCOMPARE(shop.stores->records().itemsOf(1).value(), kept);
}

QTEST_MAIN(tst_CatalogueWindow)
#include "tst_CatalogueWindow.moc"

void tst_CatalogueWindow::retiredModelsLeaveTheListsButTheirPlaces()
{
    TestWorkshop& shop = *m_shop;
    // A job of E32 M60_1, saved while every model is in the lists.
    shop.window->modes().showWorkFrames(1);
    shop.enterJob();
    shop.control<QAbstractButton>("Command1")->click();
    shop.services.messages.setNextAnswer(true);
    shop.control<QAbstractButton>("CmdSaveNew")->click();
    QCOMPARE(shop.storedCount(), 1);

    // The car type before it and the engine before it retire, while a model is chosen.
    CatalogueWindow& window = shop.window->openCatalogue();
    for (const char* table : {"E28M20_ENG", "E32M30_ENG"}) {
        QVERIFY(window.showModel(QString::fromLatin1(table)));
        shop.services.messages.setNextAnswer(true);
        window.retireModel();
    }
    auto* carTypes = shop.control<QComboBox>("Combo1");
    auto* engines = shop.control<QComboBox>("Combo2");
    QCOMPARE(carTypes->currentText(), QStringLiteral("E32"));
    QCOMPARE(engines->currentText(), QStringLiteral("M60_1"));
    auto* typeView = qobject_cast<QListView*>(carTypes->view());
    QVERIFY(typeView->isRowHidden(0));
    QVERIFY(!typeView->isRowHidden(1));
    QVERIFY(qobject_cast<QListView*>(engines->view())->isRowHidden(0));

    // Typed, a retired car type chooses nothing.
    carTypes->lineEdit()->clear();
    QTest::keyClicks(carTypes->lineEdit(), QStringLiteral("E28"));
    QCOMPARE(carTypes->currentIndex(), -1);
    carTypes->lineEdit()->clear();
    QTest::keyClicks(carTypes->lineEdit(), QStringLiteral("E30"));
    QCOMPARE(carTypes->currentIndex(), 1);

    // The saved job still names its model and shows its items.
    shop.control<QAbstractButton>("OptionShow")->click();
    shop.control<QAbstractButton>("CmdShowall")->click();
    ControlEvents::selectRow(shop.control<QListWidget>("List4"), 0);
    QCOMPARE(carTypes->currentText(), QStringLiteral("E32"));
    QCOMPARE(engines->currentText(), QStringLiteral("M60_1"));
    QVERIFY(shop.control<QCheckBox>("Check3")->isChecked());
    QCOMPARE(shop.control<QCheckBox>("Check3")->text(), QStringLiteral("3.Oil filter"));
    QVERIFY(linesOf(shop.control<QListWidget>("List2"))
                .contains(QStringLiteral("3.Oil filter>>1x45=$45")));
}
