#pragma once

#include "Printer.h"

#include <QColor>
#include <QFont>
#include <QQueue>
#include <QStringList>
#include <optional>

class QWidget;

// The font, colour and printer set-up dialogs. Each returns the choice, or nothing when the
// operator cancels. In scripted mode (tests) no dialog is shown: the next queued choice is
// taken, and an empty queue counts as a cancel.
class CommonDialog {
public:
    std::optional<QFont> chooseFont(const QFont& current, QWidget* parent = nullptr);
    std::optional<QColor> chooseColor(const QColor& current, QWidget* parent = nullptr);
    // The system's printer dialog over the printer's device; an accepted choice (printer,
    // copies, print to file) becomes the printer's own for the documents that follow.
    bool setUpPrinter(Printer& printer, QWidget* parent = nullptr);
    // A file to write, asked with a title and a suggested name; nothing when cancelled.
    std::optional<QString> chooseFileToSave(const QString& title, const QString& suggestion,
                                            const QString& filter, QWidget* parent = nullptr);
    // An existing file to read; nothing when cancelled.
    std::optional<QString> chooseFileToOpen(const QString& title, const QString& folder,
                                            const QString& filter, QWidget* parent = nullptr);
    // A line of text, asked with a title and a label; nothing when cancelled.
    std::optional<QString> askText(const QString& title, const QString& label,
                                   const QString& initial = QString(), QWidget* parent = nullptr);
    // A password, typed into a field that hides it (scripted answers come from setNextText);
    // nothing when cancelled. The caller keeps it in memory only.
    std::optional<QString> askPassword(const QString& title, const QString& label,
                                       QWidget* parent = nullptr);
    // An existing folder; nothing when cancelled.
    std::optional<QString> chooseFolder(const QString& title, const QString& folder,
                                        QWidget* parent = nullptr);
    // A table of rows shown for review under a text, with the buttons "acceptText" and
    // "Cancel"; true when the operator accepts. Used for previews of changes.
    bool reviewTable(const QString& title, const QString& text, const QStringList& headers,
                     const QList<QStringList>& rows, const QString& acceptText,
                     QWidget* parent = nullptr);

    void setScripted(bool scripted) { m_scripted = scripted; }
    void setNextFont(std::optional<QFont> font) { m_fonts.enqueue(std::move(font)); }
    void setNextColor(std::optional<QColor> color) { m_colors.enqueue(std::move(color)); }
    // Accepted unchanged (true) or cancelled (false); or accepted with the given choice.
    void setNextPrinterSetup(bool accepted) { m_printerSetups.enqueue({accepted, std::nullopt}); }
    void setNextPrinterSetup(const PrinterChoice& choice)
    {
        m_printerSetups.enqueue({true, choice});
    }
    void setNextFileToSave(std::optional<QString> path) { m_files.enqueue(std::move(path)); }
    void setNextFileToOpen(std::optional<QString> path) { m_openFiles.enqueue(std::move(path)); }
    void setNextText(std::optional<QString> text) { m_texts.enqueue(std::move(text)); }
    void setNextFolder(std::optional<QString> path) { m_folders.enqueue(std::move(path)); }
    void setNextReview(bool accepted) { m_reviews.enqueue(accepted); }
    // The last table shown for review: its text and rows.
    const QString& lastReviewText() const { return m_lastReviewText; }
    const QList<QStringList>& lastReviewRows() const { return m_lastReviewRows; }
    int reviewsShown() const { return m_reviewsShown; }
    // The labels of the text questions asked so far.
    const QStringList& textQuestions() const { return m_textQuestions; }
    int fontDialogsShown() const { return m_fontDialogs; }
    int colorDialogsShown() const { return m_colorDialogs; }
    int printerDialogsShown() const { return m_printerDialogs; }
    int fileDialogsShown() const { return m_fileDialogs; }

private:
    bool m_scripted = false;
    QQueue<std::optional<QFont>> m_fonts;
    QQueue<std::optional<QColor>> m_colors;
    // A scripted answer of the printer dialog; accepted without a choice keeps the device's.
    struct PrinterSetUp {
        bool accepted = false;
        std::optional<PrinterChoice> choice;
    };
    QQueue<PrinterSetUp> m_printerSetups;
    QQueue<std::optional<QString>> m_files;
    QQueue<std::optional<QString>> m_openFiles;
    QQueue<std::optional<QString>> m_texts;
    QQueue<std::optional<QString>> m_folders;
    QQueue<bool> m_reviews;
    QString m_lastReviewText;
    QList<QStringList> m_lastReviewRows;
    int m_reviewsShown = 0;
    QStringList m_textQuestions;
    int m_fontDialogs = 0;
    int m_colorDialogs = 0;
    int m_printerDialogs = 0;
    int m_fileDialogs = 0;
};
