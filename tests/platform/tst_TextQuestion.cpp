/*
 * Tests the dialog that asks for a line of text in password mode. Whatever the message, the dialog
 * must stay within the available screen width, 1024 pixels wide and 768 pixels high. The full
 * message must be shown in a wrapping label. Typing into its field and pressing Return must accept
 * the dialog and return exactly what was typed.
 */
#include "platform/TextQuestion.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

// The window that asks for a line of text or a password: it fits the screen whatever its
// message, and hands back what was typed.
class tst_TextQuestion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fitsTheScreen_data();
    void fitsTheScreen();
    void answersWhatWasTyped();
};

void tst_TextQuestion::fitsTheScreen_data()
{
    QTest::addColumn<QString>("question");
    // The message is built around tokens without spaces, such as socket paths and a connection
    // URL, so the label cannot break them at blanks.
    const QString socket = QStringLiteral("/tmp/garvex-pg.Ab3dEf/.s.PGSQL.54321");
    QTest::newRow("refused password")
        << QStringLiteral("connection to server on socket \"%1\" failed: FATAL:  password "
                          "authentication failed for user \"garvex_password\"\r\nPassword for "
                          "postgresql://garvex_password@/garvex_seat_123456?host=/tmp/"
                          "garvex-pg.Ab3dEf&port=54321:")
               .arg(socket);
    // This is 400 characters with no place to break.
    QTest::newRow("one long word") << QStringLiteral("x").repeated(400);
    // Twelve lines test the height rather than the width.
    QTest::newRow("many lines") << QStringLiteral("A line of the message.\n").repeated(12);
}

void tst_TextQuestion::fitsTheScreen()
{
    QFETCH(QString, question);
    TextQuestion window(QStringLiteral("Database password"), question, QLineEdit::Password);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = window.frameGeometry().size();
    // The width limit is the smaller of the available screen width and 1024; the height limit is
    // 768 on any screen. A failure prints the actual size.
    QVERIFY2(size.width() <= std::min(screen.width(), 1024) && size.height() <= 768,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    // All of the message is there to read.
    const auto* label = window.findChild<QLabel*>();
    QVERIFY(label->wordWrap());
    // The label may insert zero-width spaces (U+200B) as break points and shows CR LF as LF, so
    // both are undone before comparing.
    QCOMPARE(QString(label->text()).remove(QChar(0x200B)),
             QString(question).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void tst_TextQuestion::answersWhatWasTyped()
{
    TextQuestion window(QStringLiteral("Database password"), QStringLiteral("Password:"),
                        QLineEdit::Password);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.field()->echoMode(), QLineEdit::Password);
    // The password field must have an accessible name.
    QVERIFY(!window.field()->accessibleName().isEmpty());
    QTest::keyClicks(window.field(), QStringLiteral("s3cret word"));
    // Return accepts the dialog, which sets its result to Accepted.
    QTest::keyClick(window.field(), Qt::Key_Return);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.answer(), QStringLiteral("s3cret word"));
}

QTEST_MAIN(tst_TextQuestion)
#include "tst_TextQuestion.moc"
