/*
 * Drives the vehicle entry frame of the workshop window through Qt Test and checks what happens to
 * its line edits and combo boxes when the focus moves. Each test builds a fresh TestWorkshop, may
 * first store earlier job records into it, opens work frame 1, shows the window and waits until it
 * is active, then finds controls by object name. Text set by code is expected to stay as it is
 * until a focus change, so every focus move is followed by a QTRY_ macro that spins the event loop
 * until the change has arrived. The three tests cover how fields are formed, how a returning car
 * fills empty fields from its newest stored record, and how that fill is undone when the licence
 * is corrected.
 */
#include "TestWorkshop.h"
#include "catalogue/VehicleEntry.h"
#include "shell/WorkingModes.h"

#include <QLabel>
#include <QLineEdit>

class tst_VehicleEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fieldsAreFormedOnLossOfFocusOnly();
    void returningCarFillsWhatIsEmpty_data();
    void returningCarFillsWhatIsEmpty();
    void correctedLicenceCorrectsWhatWasFilled_data();
    void correctedLicenceCorrectsWhatWasFilled();
};

void tst_VehicleEntry::fieldsAreFormedOnLossOfFocusOnly()
{
    TestWorkshop shop;
    shop.window->modes().showWorkFrames(1);
    shop.window->show();
    // The window must be active first, because keyboard focus only reaches widgets of the active
    // window and the hasFocus checks below would never succeed.
    QVERIFY(QTest::qWaitForWindowActive(shop.window.get()));
    auto* licence = shop.control<QLineEdit>("Text1");
    auto* distance = shop.control<QLineEdit>("Text2");
    auto* name = shop.control<QLineEdit>("Text3");

    licence->setText("abc12345"); // set by code: left as it is
    distance->setText("500");
    QCOMPARE(licence->text(), QStringLiteral("abc12345"));

    distance->setFocus();
    QTRY_VERIFY(distance->hasFocus());
    // The licence is set by code again while another field holds the focus, so no focus-out of the
    // licence itself has run yet.
    licence->setText("abc12345");
    name->setFocus(); // the distance field loses the focus: KM, and the licence in capitals
    QTRY_COMPARE(distance->text(), QStringLiteral("500KM"));
    QCOMPARE(licence->text(), QStringLiteral("ABC12345"));

    licence->setFocus();
    QTRY_VERIFY(licence->hasFocus());
    name->setFocus();
    // Leaving the licence field itself inserts an underscore between letters and digits: ABC12345
    // becomes ABC_12345.
    QTRY_COMPARE(licence->text(), QStringLiteral("ABC_12345"));
    licence->setFocus();
    QTRY_VERIFY(licence->hasFocus());
    name->setFocus(); // a second visit
    // Waiting for the focus to arrive makes sure the licence's focus-out has been handled before
    // the text is checked; a second underscore must not appear.
    QTRY_VERIFY(name->hasFocus());
    QCOMPARE(licence->text(), QStringLiteral("ABC_12345"));
}

void tst_VehicleEntry::returningCarFillsWhatIsEmpty_data()
{
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<bool>("modelChosen");
    QTest::addColumn<QString>("licenceTyped");
    QTest::addColumn<QStringList>("shown"); // name, telephone, mobile, city, car type, engine

    // The typed licence is lower case and has no underscore, yet it must match the stored XYZ_777,
    // so the lookup is expected to use the formed licence.
    QTest::newRow("empty fields fill")
        << QString() << false << "xyz777"
        << QStringList{"Ann Lee", "555-0101", "0912-000-111", "Springfield", "E32", "M60_1"};
    // Typed or chosen before: it stays, the rest fills.
    QTest::newRow("a typed name stays")
        << "Bob Roe" << true << "XYZ_777"
        << QStringList{"Bob Roe", "555-0101", "0912-000-111", "Springfield", "E28", "M20"};
    // NEW_1 has no stored record, so every field stays empty and no returning-car note is expected
    // either.
    QTest::newRow("a new car fills nothing")
        << QString() << false << "NEW_1" << QStringList{"", "", "", "", "", ""};
}

void tst_VehicleEntry::returningCarFillsWhatIsEmpty()
{
    QFETCH(QString, typedName);
    QFETCH(bool, modelChosen);
    QFETCH(QString, licenceTyped);
    QFETCH(QStringList, shown);
    TestWorkshop shop;
    // An older visit of another customer, then the newest: its customer fills.
    shop.store({{FieldSlots::Licence, "XYZ_777"},
                {FieldSlots::CustomerName, "Old Owner"},
                {FieldSlots::RecordDate, "2020-01-05"},
                {FieldSlots::CarType, "2"},
                {FieldSlots::EngineType, "1"}});
    // Stored after the older record and with a later RecordDate; every expected value comes from
    // this record, none from Old Owner.
    shop.store({{FieldSlots::Licence, "XYZ_777"},
                {FieldSlots::CustomerName, "Ann Lee"},
                {FieldSlots::Telephone, "555-0101"},
                {FieldSlots::Mobile, "0912-000-111"},
                {FieldSlots::City, "Springfield"},
                {FieldSlots::RecordDate, "2026-03-01"},
                {FieldSlots::CarType, "2"},
                {FieldSlots::EngineType, "1"}});
    shop.window->modes().showWorkFrames(1);
    shop.window->show();
    QVERIFY(QTest::qWaitForWindowActive(shop.window.get()));
    auto* licence = shop.control<QLineEdit>("Text1");
    auto* name = shop.control<QLineEdit>("Text3");
    auto* types = shop.control<QComboBox>("Combo1");
    auto* engines = shop.control<QComboBox>("Combo2");
    // An empty typedName leaves the name field empty, which is what lets the stored customer fill
    // it.
    name->setText(typedName);
    // Choosing index 0 in both combos counts as a chosen model, which must survive the fill; that
    // row expects E28 and M20 to remain, not the stored model.
    if (modelChosen) {
        types->setCurrentIndex(0);
        engines->setCurrentIndex(0);
    }

    licence->setFocus();
    QTRY_VERIFY(licence->hasFocus());
    // The text is set while the licence holds the focus, so it is formed and looked up only when
    // the focus moves to Text2.
    licence->setText(licenceTyped);
    shop.control<QLineEdit>("Text2")->setFocus();
    QTRY_VERIFY(!licence->hasFocus());
    QCOMPARE((QStringList{name->text(), shop.control<QLineEdit>("Text4")->text(),
                          shop.control<QLineEdit>("Text5")->text(),
                          shop.control<QLineEdit>("Text6")->text(), types->currentText(),
                          engines->currentText()}),
             shown);
    const QString note = shop.control<QLabel>("LabelTotal")->text();
    // The note mentions a returning car exactly when a name ends up shown: true for both rows with
    // stored records, false for NEW_1.
    QCOMPARE(note.contains(QStringLiteral("Returning car")), !shown.front().isEmpty());
    // When the operator's model differs from the stored one, the note is expected to name the
    // stored car type.
    if (modelChosen)
        QVERIFY2(note.contains(QStringLiteral("it was a E32")), qPrintable(note));
    // Leaving the field again changes nothing and adds no second note.
    licence->setFocus();
    QTRY_VERIFY(licence->hasFocus());
    shop.control<QLineEdit>("Text2")->setFocus();
    QTRY_VERIFY(!licence->hasFocus());
    QCOMPARE(shop.control<QLabel>("LabelTotal")->text(), note);
}

void tst_VehicleEntry::correctedLicenceCorrectsWhatWasFilled_data()
{
    QTest::addColumn<QString>("corrected");
    QTest::addColumn<QStringList>("shown"); // name, telephone, mobile
    QTest::addColumn<QString>("noteHas");
    QTest::newRow("another returning car")
        << "RTN_2" << QStringList{"Bo Chan", "555-0909", "0912-000-111"}
        << "emptied what was filled for XYZ_777: NAME, TEL; filled: NAME, TEL";
    QTest::newRow("a new car") << "NEW_1" << QStringList{"", "", "0912-000-111"}
                               << "No stored jobs of NEW_1; emptied what was filled for XYZ_777: "
                                  "NAME, TEL";
}

void tst_VehicleEntry::correctedLicenceCorrectsWhatWasFilled()
{
    QFETCH(QString, corrected);
    QFETCH(QStringList, shown);
    QFETCH(QString, noteHas);
    TestWorkshop shop;
    shop.store({{FieldSlots::Licence, "XYZ_777"},
                {FieldSlots::CustomerName, "Ann Lee"},
                {FieldSlots::Telephone, "555-0101"},
                {FieldSlots::Mobile, "0912-000-111"},
                {FieldSlots::RecordDate, "2026-03-01"}});
    shop.store({{FieldSlots::Licence, "RTN_2"},
                {FieldSlots::CustomerName, "Bo Chan"},
                {FieldSlots::Telephone, "555-0909"},
                {FieldSlots::RecordDate, "2026-04-01"}});
    shop.window->modes().showWorkFrames(1);
    shop.window->show();
    QVERIFY(QTest::qWaitForWindowActive(shop.window.get()));
    auto* licence = shop.control<QLineEdit>("Text1");
    auto* name = shop.control<QLineEdit>("Text3");
    auto* telephone = shop.control<QLineEdit>("Text4");
    auto* mobile = shop.control<QLineEdit>("Text5");
    // Types a licence as an operator would: focus the field, select all so keyClicks replaces the
    // old text, then move the focus to the name field so the licence's focus-out runs.
    const auto typeLicence = [&](const QString& text) {
        licence->setFocus();
        QTRY_VERIFY(licence->hasFocus());
        licence->selectAll();
        QTest::keyClicks(licence, text);
        name->setFocus();
        QTRY_VERIFY(!licence->hasFocus());
    };
    // Lower case without an underscore still finds XYZ_777 and fills its customer.
    typeLicence(QStringLiteral("xyz777"));
    QCOMPARE(name->text(), QStringLiteral("Ann Lee"));
    // The operator types over the mobile: that one is theirs and stays.
    mobile->selectAll();
    QTest::keyClicks(mobile, QStringLiteral("0912-000-111"));

    typeLicence(corrected);
    // For RTN_2 the mobile keeps the operator's text because that record stores no mobile; for
    // NEW_1 only the mobile survives.
    QCOMPARE((QStringList{name->text(), telephone->text(), mobile->text()}), shown);
    const QString note = shop.control<QLabel>("LabelTotal")->text();
    QVERIFY2(note.contains(noteHas), qPrintable(note));

    // A licence that changes by a retrieved job or a new file is no correction: nothing typed
    // or shown is emptied by leaving the field afterwards.
    licence->setText(QStringLiteral("ZZZ_9"));
    // Both values are set by code, not by keystrokes, so the focus-out that follows must treat
    // neither as something to empty.
    name->setText(QStringLiteral("Bo Chan"));
    licence->setFocus();
    QTRY_VERIFY(licence->hasFocus());
    telephone->setFocus();
    QTRY_VERIFY(!licence->hasFocus());
    // The name must survive although ZZZ_9 has no stored record.
    QCOMPARE(name->text(), QStringLiteral("Bo Chan"));
}

// QTEST_MAIN creates a QApplication, which the widgets need; the moc include supplies the Q_OBJECT
// code for a class declared in this .cpp.
QTEST_MAIN(tst_VehicleEntry)
#include "tst_VehicleEntry.moc"
