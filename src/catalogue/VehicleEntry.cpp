/*
 * Fills the job window from the stored jobs of a returning car when the licence field loses focus,
 * and takes that fill back when the operator corrects the licence. m_filled records the licence
 * filled for, the text put into each customer field and the model chosen. m_licenceTyped tells
 * whether the licence was typed since the last fill. Signals on the licence and customer fields
 * keep both up to date, so fillReturningCar only empties fields that still hold what it put there.
 * The distance field is put in form on its own focus loss.
 */
#include "VehicleEntry.h"

#include "core/JobFacts.h"
#include "core/VehicleForms.h"
#include "core/VehicleHistory.h"
#include "form/TotalNote.h"
#include "platform/ControlEvents.h"
#include "store/RecordStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

VehicleEntry::VehicleEntry(const WindowContext& form)
    : m_form(form)
{}

void VehicleEntry::connectHandlers()
{
    ControlEvents::onFocusLost(m_form.ui.text1, [this] { text1LostFocus(); });
    ControlEvents::onFocusLost(m_form.ui.text2, [this] { text2LostFocus(); });
    // Only the operator's typing emits textEdited; any other change of the licence (a retrieved
    // job, a new file) makes the fill of the licence before it no longer the window's to undo.
    QObject::connect(m_form.ui.text1, &QLineEdit::textEdited, m_form.ui.text1,
                     [this] { m_licenceTyped = true; });
    // A change by code emits no textEdited; unless the operator typed since the last fill, such a
    // change drops the record of the fill, so a later correction empties nothing.
    QObject::connect(m_form.ui.text1, &QLineEdit::textChanged, m_form.ui.text1, [this] {
        if (!m_licenceTyped)
            m_filled = Filled();
    });
    // A field typed in is the operator's.
    for (int slot = FieldSlots::CustomerName; slot <= FieldSlots::IdentityNumber; ++slot) {
        if (auto* edit = qobject_cast<QLineEdit*>(m_form.ui.fieldControl(slot)))
            QObject::connect(edit, &QLineEdit::textEdited, edit,
                             [this, slot] { m_filled.fields.erase(slot); });
    }
}

QStringList VehicleEntry::emptyWhatWasFilled()
{
    QStringList emptied;
    for (const auto& [slot, text] : m_filled.fields) {
        auto* edit = qobject_cast<QLineEdit*>(m_form.ui.fieldControl(slot));
        // A field is emptied only while it still holds exactly the filled text; a missing control
        // or changed text is skipped and not named.
        if (!edit || edit->text() != text)
            continue;
        edit->clear();
        emptied << FieldTable::displayName(slot);
    }
    return emptied;
}

void VehicleEntry::text1LostFocus()
{
    auto* licence = m_form.ui.text1;
    const QString formed = VehicleForms::formLicence(licence->text());
    // The licence is set only when forming changes it, so a licence already in form emits no
    // textChanged.
    if (formed != licence->text())
        licence->setText(formed);
    fillReturningCar();
}

void VehicleEntry::fillReturningCar()
{
    using namespace FieldSlots;
    const QString licence = m_form.ui.text1->text();
    if (licence.trimmed().isEmpty())
        return;
    // A corrected licence: what was filled for the one before goes, unless typed over since.
    QStringList emptied;
    QString before;
    // Example: AB12 was filled, then the operator types AB13 and leaves the field. Corrected is
    // true, and the fields still holding AB12's values are emptied and named in the note. Leaving
    // the field again on the same licence is no correction.
    const bool corrected =
        m_licenceTyped && !m_filled.licence.isEmpty() && m_filled.licence != licence;
    if (corrected) {
        before = m_filled.licence;
        emptied = emptyWhatWasFilled();
    }
    const QString modelBefore = corrected ? m_filled.model : QString();
    // The record survives only when the same licence is looked up again without a correction,
    // which keeps a second focus loss quiet.
    if (corrected || m_filled.licence != licence)
        m_filled = Filled();
    m_licenceTyped = false;
    const auto say = [this](const QString& note) {
        TotalNote::add(m_form.ui.labelTotal, note + QLatin1Char('.'));
    };
    const auto rows = m_form.records.jobsOfLicence(licence);
    // An unreadable store is treated as a car with no jobs; a note is written only when a
    // correction emptied fields or left a model chosen.
    if (!rows || rows.value().empty()) {
        // A new car, or the records cannot be read now: the operator types as before.
        if (!emptied.isEmpty() || !modelBefore.isEmpty()) {
            QString note = QStringLiteral("No stored jobs of %1").arg(licence);
            if (!emptied.isEmpty())
                note += QStringLiteral("; emptied what was filled for %1: %2")
                            .arg(before, emptied.join(QStringLiteral(", ")));
            if (!modelBefore.isEmpty())
                note +=
                    QStringLiteral("; the model chosen for %1 stays: %2").arg(before, modelBefore);
            say(note);
        }
        return;
    }
    std::vector<JobRecord> jobs;
    for (const RecordRow& row : rows.value()) {
        JobRecord job;
        for (int slot = 0; slot < Count; ++slot)
            job[slot] = row[std::size_t(slot)].value_or(QString());
        jobs.push_back(std::move(job));
    }
    const JobRecord& newest = jobs[std::size_t(VehicleHistory::newestOf(jobs))];

    QStringList filled;
    m_filled.licence = licence;
    for (int slot = CustomerName; slot <= IdentityNumber; ++slot) {
        auto* edit = qobject_cast<QLineEdit*>(m_form.ui.fieldControl(slot));
        // Only empty fields are filled, and only with non-empty stored values, so text already in
        // a field is never overwritten.
        if (!edit || !edit->text().isEmpty() || newest[slot].isEmpty())
            continue;
        edit->setText(newest[slot]);
        m_filled.fields[slot] = newest[slot];
        filled << FieldTable::displayName(slot);
    }

    // The model: chosen through the lists (their handlers load its catalogue) while none is.
    QString model;
    QComboBox* types = m_form.ui.combo1;
    QComboBox* engines = m_form.ui.combo2;
    const int type = newest.position(CarType);
    const int engine = newest.position(EngineType);
    bool chosen = false;
    // A stored car-type position outside the list chooses no model.
    if (type >= 0 && type < types->count()) {
        if (types->currentIndex() < 0) {
            types->setCurrentIndex(type);
            chosen = true;
        }
        // The engine is chosen only while the lists show the stored car type and no engine yet, so
        // a choice already made is not replaced.
        if (types->currentIndex() == type && engines->currentIndex() < 0 && engine >= 0 &&
            engine < engines->count()) {
            engines->setCurrentIndex(engine);
            chosen = true;
        }
        const bool same =
            types->currentIndex() == type && (engine < 0 || engines->currentIndex() == engine);
        // The model is named when it was chosen now, or when the lists show a different model from
        // the stored one; when they already match, the note says nothing of it.
        if (chosen || !same) {
            model = types->itemText(type);
            // The engine name is added only while the engine list belongs to the stored car type.
            if (types->currentIndex() == type && engine >= 0 && engine < engines->count())
                model += QLatin1Char(' ') + engines->itemText(engine);
        }
    }
    // A correction that chose nothing keeps the earlier licence's model in the record.
    if (chosen)
        m_filled.model = model;
    else if (corrected)
        m_filled.model = modelBefore;
    // Nothing new to say: leaving the field again adds no second note.
    if (filled.isEmpty() && !chosen && emptied.isEmpty())
        return;

    // The note's parts follow in a fixed order: the date of the newest job, the emptied fields,
    // the filled fields, then the model, either as chosen now or as the stored one the lists
    // differ from.
    QString note = QStringLiteral("Returning car, last here on %1").arg(newest[RecordDate]);
    if (!emptied.isEmpty())
        note += QStringLiteral("; emptied what was filled for %1: %2")
                    .arg(before, emptied.join(QStringLiteral(", ")));
    if (!filled.isEmpty())
        note += QStringLiteral("; filled: %1").arg(filled.join(QStringLiteral(", ")));
    if (!model.isEmpty())
        note += chosen ? QStringLiteral("; model chosen: %1").arg(model)
                       : QStringLiteral("; it was a %1").arg(model);
    say(note);
}

void VehicleEntry::text2LostFocus()
{
    auto* distance = m_form.ui.text2;
    const QString formed = VehicleForms::formDistance(distance->text());
    // A distance already in form changes nothing, not even the licence.
    if (formed == distance->text())
        return;
    auto* licence = m_form.ui.text1;
    // Uppercasing is a change by code: when it alters the licence and the licence was not typed
    // since the last fill, the textChanged handler drops the record of that fill.
    licence->setText(licence->text().toUpper());
    distance->setText(formed);
}
