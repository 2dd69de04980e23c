#pragma once

#include <QString>
#include <QStringList>

// Which variant of a message each split test shows this user: chosen once per process, and
// kept across runs in the settings group "test" once the message has been published.
// GUI thread only.
class SplitTests
{
public:
    // Keeps an assignment made earlier in this process; else the stored treatment when it is
    // offered; else one of the names at random. The names must not be empty.
    static void chooseTreatment(const QString& id, const QStringList& names);
    // The assignment (empty without one). Unless queryOnly, the first call for an id stores it
    // and reports it as a user property of the usage statistics.
    static QString track(const QString& id, bool queryOnly);
    static bool hasAssignment(const QString& id);
    // The state of a new process, which tests use to stand for the next run.
    static void forgetAssignments();
};
