#pragma once

#include "form/MainForm.h"
#include "form/RecordBuffers.h"

// Moves a record between the window's data controls and a buffer; the field table names the
// control of each slot.
class RecordForm {
public:
    RecordForm(const MainForm& ui, RecordBuffers& buffers);

    // The window into RecordData, slots 1 to 49.
    void captureRecord();
    // The window into any buffer by the same rules; slots 0 and 50 are left alone.
    void captureInto(JobRecord& record) const;
    // StoredData (true) or NewData (false) into the window, in five passes: car type, engine,
    // texts and captions, service options, item ticks. Each setting runs the control's handler
    // as the operator's own choice would, so the catalogue is loaded before the ticks return.
    // A value a control cannot take leaves it unselected, off or unticked.
    void showRecord(bool stored);

private:
    void showInto(const JobRecord& record);

    const MainForm& m_ui;
    RecordBuffers& m_buffers;
};
