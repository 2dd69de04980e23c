/*
 * Supplies the provider base class with its constructor and virtual destructor.
 */
#include "GHelpItemProvider.h"

GHelpItemProvider::GHelpItemProvider(QObject* parent) : QObject(parent) {}

GHelpItemProvider::~GHelpItemProvider() = default;
