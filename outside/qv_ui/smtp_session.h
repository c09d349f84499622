// The SMTP dialogue of one message: greeting, EHLO (HELO when refused), MAIL,
// one RCPT per recipient, DATA, the message, QUIT.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "qvplatform.h"
#include "smtp_settings.h"
#include "smtp_text.h"

namespace qvui::smtp {

// Time-outs of the dialogue, in milliseconds.
struct Timeouts {
  DWORD connect_ms = 30000;
  DWORD reply_ms = 300000;     // each reply, and sending each command
  DWORD data_end_ms = 600000;  // the server's verdict on the message
};

// How a send ended: the QVUI_MAIL_ result, the step it ended in ("greeting",
// "EHLO", "HELO", "MAIL FROM", "RCPT TO", "DATA", "message", "connect", ...;
// empty when sent) and the server's last reply text.
struct Outcome {
  int result = 0;
  std::string step;
  std::string reply;
  int reply_code = 0;
  // With Job::each_recipient: the recipients refused for good (unusable, or
  // a 5xx answer to RCPT), each with the reason, and those the message did
  // not reach but may reach later (a 4xx answer to RCPT, or every recipient
  // not refused for good when the send failed as a whole).
  std::vector<std::pair<std::string, std::string>> refused;
  std::vector<std::string> deferred;
  std::string deferred_reason;  // "RCPT TO <address>: reply" of the last one refused for now
};

struct Job {
  std::string host;
  unsigned port = 25;
  Message message;
  Timeouts timeouts;
  std::string client_domain;  // the EHLO argument; empty: from the local host
  const volatile BYTE* cancel = nullptr;
  // Sends to every recipient the server takes: a refused or unusable
  // recipient is left out (and named in the outcome) instead of ending the
  // send; the message goes when at least one recipient was taken.
  bool each_recipient = false;
};

// Checks the job's addresses and subject, then runs the dialogue. Starts and
// stops the socket library itself.
Outcome Send(const Job& job);

}  // namespace qvui::smtp
