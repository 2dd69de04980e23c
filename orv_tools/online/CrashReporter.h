#pragma once

// Offers the crash report form, modally and without a parent, for the newest crash dump
// written since the last check; every call moves the last check on, so each dump is offered
// at most once and older ones of the same batch never. Sets the application's crash-report
// flag when a form is shown.
void runCrashReporter();
