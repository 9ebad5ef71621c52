#pragma once
// The mail sender's start-up: a mail job on the command line is handed to
// the configured way of sending and the program ends; without a job the
// mail program window opens and the program runs until it is closed.
#include "mailer/mail_job.h"

namespace trv {

// The mail sender's entry procedure; returns the process exit code.
int K3614_Main(int argc, char** argv);

// Sends one job the way the settings choose. 0 handed over (or sent), 1 not.
int Mail_Job_Send(const MailJob& job, const MailProgramSettings& s);

// True when the SMTP settings name a server, a port and a sender (and a
// password when the server asks for the login).
[[nodiscard]] bool Smtp_Settings_Complete();

// The mail program window, installed by the windows module; it returns when
// the window is closed. Without windows the program says so and ends.
using MailWindowRun = int (*)();
void Mail_Window_Set(MailWindowRun run);

} // namespace trv
