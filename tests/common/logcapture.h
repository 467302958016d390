// Captures Qt log messages of the given categories while it lives.
#pragma once

#include <QStringList>

class LogCapture
{
public:
    // Captures messages whose category name starts with `categoryPrefix`
    // ("" = all). Debug output of those categories is enabled meanwhile.
    explicit LogCapture(const QString &categoryPrefix = QString());
    ~LogCapture();

    QStringList lines() const;
    bool contains(const QString &line) const { return lines().contains(line); }
    int count(const QString &line) const { return lines().count(line); }
    void clear();
};
