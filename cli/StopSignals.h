#pragma once

// Ctrl+C (SIGINT), SIGTERM and SIGHUP would end the tool at once, maybe while it writes a file,
// and leave the file's temporary copy beside it. Once deferred, they only ask the tool to
// stop: a batch stops between two files (StopAsked), and the tool then ends by the signal
// that asked (StopIfAsked), so that its caller sees why it ended. A second one ends it at once.
void DeferStopSignals();

// Whether a stop signal came since they were deferred.
bool StopAsked();

// Ends the tool by the stop signal that came, if one did, its output flushed first.
void StopIfAsked();
