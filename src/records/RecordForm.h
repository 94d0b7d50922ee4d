#pragma once

#include "RecordBuffers.h"
#include "platform/FormControls.h"

// Moves a record between the window's data controls and a buffer. Controls are found by
// walking the window in its control order and testing kind and tab index.
class RecordForm {
public:
    RecordForm(const FormControls& controls, RecordBuffers& buffers);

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

    const FormControls& m_controls;
    RecordBuffers& m_buffers;
};
