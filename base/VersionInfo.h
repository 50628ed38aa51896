#pragma once

#include <QString>

// A value of the program's version information: "ProductVersion" and "FileVersion" give the
// version of this build; other keys give an empty text.
QString GetVersionValue(const QString &key);
