// What the alert channels deliver through: the mail library, the sound calls
// and the pause between tries. Tests install their own to see what is sent
// without a mail server, a sound device or waiting.
#pragma once

#include <string>

#include "alert_status.h"
#include "qvplatform.h"

class CPagerAlert;

// What a mail did beyond its result: why it failed (the step and the server's
// reply or the connection error), the recipients refused for good (each with
// its reply, joined by "; ") and those it has not reached yet but may reach at
// a later try (addresses joined by "; "; after a failure, every recipient not
// refused for good).
struct MailOutcome {
  std::string reason;
  std::string refused;
  std::string deferred;
};

struct AlertSenders {
  // Sends one mail to every recipient of the list that the server takes; 0
  // when the message went to at least one (the mail library's results).
  // `outcome` is never null.
  int (*sendMail)(HWND owner, const char* address, const char* subject, const char* body,
                  const volatile BYTE* cancel, MailOutcome* outcome) = nullptr;
  // sndPlaySoundA: TRUE when the sound started (or, synchronous, played).
  BOOL (*playSound)(const char* sound, UINT flags) = nullptr;
  // MessageBeep.
  BOOL (*beep)(UINT type) = nullptr;
  // Waits `milliseconds`; false when `stop` returned true meanwhile (checked
  // at least every 100 ms). `stop` may be null.
  bool (*pause)(DWORD milliseconds, bool (*stop)(const void* context), const void* context) = nullptr;
  // A millisecond clock.
  DWORD (*now)() = nullptr;
  // Sends a page; the real one picks the modem or web sender by the page's modes.
  SendResult (*sendPage)(CPagerAlert& alert, AlertStatus& status) = nullptr;
};

// The real page sender: alphanumeric or numeric by modem, or by web form.
SendResult SendPageBySettings(CPagerAlert& alert, AlertStatus& status);

// The senders in force (the real ones unless a test replaced them).
const AlertSenders& CurrentAlertSenders();
// Replaces the senders; a null member keeps the real one. Tests only.
void SetAlertSenders(const AlertSenders& senders);
// Back to the real senders.
void ResetAlertSenders();
