#pragma once

#include <QIcon>
#include <QString>

namespace dotarix {

// The program's own tool-bar pictures, drawn rather than shipped: "new", "open", "save",
// "export", "check", "payments", "print", "previous", "next", "help", "helptab", "eu", "region".
QIcon ToolBarIcon(const QString& name);

} // namespace dotarix
