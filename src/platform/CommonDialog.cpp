#include "CommonDialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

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
    if (!color.isValid())
        return std::nullopt;
    return color;
}

bool CommonDialog::setUpPrinter(Printer& printer, QWidget* parent)
{
    ++m_printerDialogs;
    if (m_scripted) {
        const PrinterSetUp answer = takeScripted(m_printerSetups, PrinterSetUp{});
        if (!answer.accepted)
            return false;
        return printer.applyChoice(answer.choice.value_or(printer.deviceChoice()));
    }
    QPrintDialog dialog(&printer.device(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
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
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> CommonDialog::chooseFileToOpen(const QString& title, const QString& folder,
                                                      const QString& filter, QWidget* parent)
{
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
    bool accepted = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &accepted);
    if (!accepted)
        return std::nullopt;
    return text;
}
