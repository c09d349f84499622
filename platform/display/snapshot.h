// Snapshots of dialogs as they first appear, for QV_SNAPSHOT_DIR.
#pragma once

#include "qvplatform/types.h"

namespace qvp::display {

// A window was just shown on the calling thread: with QV_SNAPSHOT_DIR set,
// every dialog made from a numbered template that is now visible is written
// there as dialog_<id>.png the first time a dialog of that template appears
// (one shown while its parent is still hidden waits until it shows), with
// dialog_<id>.txt beside it: where its controls are on the top-level window.
void SnapshotShownDialogs(HWND shown);

// Tests only: with QV_CONTROLS_DIR set, the controls of the top-level window
// of `window` (ids, classes, screen rectangles, states, texts) are written to
// a file of that directory; WriteControlDumpsAfterInput does so for the window
// that just took input and for those its input may have changed.
void WriteControlDump(HWND window);
void WriteControlDumpsAfterInput(HWND top);
// Input reaches the controls as posted messages (and the characters its keys
// make are posted behind those): after input was delivered to `top`, its files
// are written once the thread's queue holds nothing more, so that they show
// what the input did. True when `msg` was the message that waits for that.
void ControlDumpsWhenSettled(HWND top);
bool ControlDumpMessage(HWND hwnd, UINT msg, WPARAM hops);
// A window was shown, hidden, moved or restacked (only noted: the window lock
// may be held); the next paint on a thread writes its top-level window's file.
void NoteWindowChanged();
void WriteControlDumpIfChanged(HWND painted);

}  // namespace qvp::display
