#pragma once
// What both ports share: the line settings, opening a device exclusively, and writing a
// command so that it has left our side before anything else touches the port. Internal to
// the serial library.

#include <QSerialPort>
#include <QString>

#include "link/protocol.h"

namespace qelvo::detail {

// Opens the device (a path) read-write and exclusively, 9600 baud 8N1, no flow control,
// DTR raised and RTS low where the device has them (a pseudo-terminal refuses those:
// harmless). False with the reason when the device cannot be opened.
bool OpenSerialLine(QSerialPort& port, const QString& device, QString* reason);

// Empties both buffers of the port, ours and the system's. Only before a command is sent:
// on a pseudo-terminal the system counts a written command as gone while the other end
// has not read it yet, and emptying the output would still discard it.
void EmptyBuffers(QSerialPort& port);

// Empties the input only: safe at any time.
void EmptyInput(QSerialPort& port);

// Writes the command, waits until the system has taken it and until the system's output
// queue has drained (bounded, so a stuck line cannot hang the caller). False when the
// write failed.
bool WriteCommand(QSerialPort& port, Command command);

}  // namespace qelvo::detail
