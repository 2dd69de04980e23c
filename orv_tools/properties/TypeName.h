#pragma once

#include <QString>

#include <typeinfo>

// The readable class name of a run-time type, for messages.
QString typeName(const std::type_info& type);
