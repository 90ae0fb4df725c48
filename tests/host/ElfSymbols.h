#pragma once

#include <QString>
#include <QStringList>

// The names of the functions and data that a shared object defines and exports, read
// from the dynamic symbol table of the file itself (what any loader can bind to).
// Raises std::runtime_error when the file is missing or not a 64-bit ELF object.
QStringList DefinedDynamicSymbols(const QString &fileName);
