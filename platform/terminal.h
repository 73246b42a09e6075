#pragma once
// Whether the standard streams are connected to a terminal.

namespace dorvan::platform {

// Standard input is a terminal: a person can answer questions there.
bool standardInputIsTerminal();
// Standard error is a terminal: a person reads it as it comes.
bool standardErrorIsTerminal();

}  // namespace dorvan::platform
