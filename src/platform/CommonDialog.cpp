/*
 * Puts the desktop dialogs (font, colour, printer, file, folder, text, password, review table)
 * behind one interface that tests can script. Each method first counts the call or records what
 * was asked. It then either takes the next queued answer in scripted mode, or shows the real
 * dialog and turns a cancel into an empty optional or false. Because counting comes before the
 * scripted branch, the counters read the same whether the dialogs are real or scripted.
 */
#include "CommonDialog.h"

#include "TextQuestion.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>

// An empty queue yields the given cancelled value, so a test that queues too few answers sees a
// cancel.
template <typename T>
static T takeScripted(QQueue<T>& queue, T cancelled)
{
    return queue.isEmpty() ? cancelled : queue.dequeue();
}

std::optional<QFont> CommonDialog::chooseFont(const QFont& current, QWidget* parent)
{
    ++m_fontDialogs;
    if (m_scripted)
        return takeScripted<std::optional<QFont>>(m_fonts, std::nullopt);
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, current, parent);
    if (!accepted)
        return std::nullopt;
    return font;
}

std::optional<QColor> CommonDialog::chooseColor(const QColor& current, QWidget* parent)
{
    ++m_colorDialogs;
    if (m_scripted)
        return takeScripted<std::optional<QColor>>(m_colors, std::nullopt);
    const QColor color = QColorDialog::getColor(current, parent);
    // QColorDialog::getColor returns an invalid colour when the operator cancels.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

bool CommonDialog::setUpPrinter(Printer& printer, QWidget* parent)
{
    ++m_printerDialogs;
    if (m_scripted) {
        // With no queued answer, the default PrinterSetUp has accepted false and counts as a
        // cancel.
        const PrinterSetUp answer = takeScripted(m_printerSetups, PrinterSetUp{});
        if (!answer.accepted)
            return false;
        // Accepted without a choice applies the device's current choice, the same path the real
        // dialog takes below.
        return printer.applyChoice(answer.choice.value_or(printer.deviceChoice()));
    }
    QPrintDialog dialog(&printer.device(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // QPrintDialog edits the printer device it was given, and the choice read back from the device
    // is applied. An accepted dialog therefore still returns false when applyChoice fails.
    return printer.applyChoice(printer.deviceChoice());
}

std::optional<QString> CommonDialog::chooseFileToSave(const QString& title,
                                                      const QString& suggestion,
                                                      const QString& filter, QWidget* parent)
{
    ++m_fileDialogs;
    if (m_scripted)
        return takeScripted<std::optional<QString>>(m_files, std::nullopt);
    const QString path = QFileDialog::getSaveFileName(parent, title, suggestion, filter);
    // QFileDialog returns an empty path on cancel, so an empty result is reported as nothing.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> CommonDialog::chooseFileToOpen(const QString& title, const QString& folder,
                                                      const QString& filter, QWidget* parent)
{
    // Saving, opening and folder choice all add to the one file-dialog counter, though their
    // scripted answers come from separate queues.
    ++m_fileDialogs;
    if (m_scripted)
        return takeScripted<std::optional<QString>>(m_openFiles, std::nullopt);
    const QString path = QFileDialog::getOpenFileName(parent, title, folder, filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> CommonDialog::askText(const QString& title, const QString& label,
                                             const QString& initial, QWidget* parent)
{
    m_textQuestions.append(label);
    if (m_scripted)
        return takeScripted<std::optional<QString>>(m_texts, std::nullopt);
    TextQuestion question(title, label, QLineEdit::Normal, initial, parent);
    if (question.exec() != QDialog::Accepted)
        return std::nullopt;
    return question.answer();
}

std::optional<QString> CommonDialog::askPassword(const QString& title, const QString& label,
                                                 QWidget* parent)
{
    // Text and password questions share the label list and the m_texts queue, so a test queues
    // their answers in the order the questions are asked.
    m_textQuestions.append(label);
    if (m_scripted)
        return takeScripted<std::optional<QString>>(m_texts, std::nullopt);
    TextQuestion question(title, label, QLineEdit::Password, QString(), parent);
    if (question.exec() != QDialog::Accepted)
        return std::nullopt;
    return question.answer();
}

std::optional<QString> CommonDialog::chooseFolder(const QString& title, const QString& folder,
                                                  QWidget* parent)
{
    ++m_fileDialogs;
    if (m_scripted)
        return takeScripted<std::optional<QString>>(m_folders, std::nullopt);
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, folder);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

bool CommonDialog::reviewTable(const QString& title, const QString& text,
                               const QStringList& headers, const QList<QStringList>& rows,
                               const QString& acceptText, QWidget* parent)
{
    ++m_reviewsShown;
    // The text and rows are kept before the scripted branch, so a test can inspect the preview
    // even when its scripted answer declines it.
    m_lastReviewText = text;
    m_lastReviewRows = rows;
    if (m_scripted)
        return takeScripted<bool>(m_reviews, false);

    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* table = new QTableWidget(int(rows.size()), int(headers.size()), &dialog);
    table->setAccessibleName(title);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    // Cells beyond the header count are dropped, and short rows leave empty cells: a row of four
    // cells under three headers shows its first three.
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size() && column < headers.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(rows[row][column]));
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    // The accept button carries AcceptRole, so the box's accepted signal fires for it; as the
    // default button, it is the one Enter presses.
    QPushButton* accept = buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
    accept->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(760, 480);
    // The layout, label, table and buttons are children of the dialog and are deleted with it when
    // this function returns.
    return dialog.exec() == QDialog::Accepted;
}
