// The Bluetooth adapter check of the Bluetooth test: a Low Energy device
// discovery that is run only to see whether the computer's adapter works.
//
// One discovery per object: start() once, then exactly one of finished() or
// error() (possibly from inside start()), unless stop() comes first, after
// which nothing is emitted. The application runs QBluetoothDeviceDiscoveryAgent;
// setFactory() puts a stand-in in its place (the simulated adapter, or a
// test's own).
#pragma once

#include <QBluetoothDeviceDiscoveryAgent>
#include <QObject>

#include <functional>

class AdapterDiscovery : public QObject
{
    Q_OBJECT

public:
    using Error = QBluetoothDeviceDiscoveryAgent::Error;
    using Factory = std::function<AdapterDiscovery *(QObject *parent)>;

    explicit AdapterDiscovery(QObject *parent = nullptr) : QObject(parent) {}

    // A new discovery with `parent`: the installed factory's, else one over
    // QBluetoothDeviceDiscoveryAgent.
    static AdapterDiscovery *create(QObject *parent);
    // An empty factory restores the real agent.
    static void setFactory(Factory factory);

    // Runs a Low Energy discovery for at most `timeoutMs` milliseconds.
    virtual void start(int timeoutMs) = 0;
    // Abandons the discovery; no signal follows.
    virtual void stop() = 0;

signals:
    void finished();
    void error(QBluetoothDeviceDiscoveryAgent::Error error);
};

// The real check: QBluetoothDeviceDiscoveryAgent (a child of this object)
// with the Low Energy method only.
class AgentDiscovery : public AdapterDiscovery
{
    Q_OBJECT

public:
    explicit AgentDiscovery(QObject *parent = nullptr);

    QBluetoothDeviceDiscoveryAgent *agent() const { return m_agent; }

    void start(int timeoutMs) override;
    void stop() override;

private:
    QBluetoothDeviceDiscoveryAgent *m_agent;
};

// A working adapter without hardware: the discovery finishes when its
// timeout has run out, having found nothing.
class SimulatedAdapterDiscovery : public AdapterDiscovery
{
    Q_OBJECT

public:
    explicit SimulatedAdapterDiscovery(QObject *parent = nullptr);

    void start(int timeoutMs) override;
    void stop() override;

private:
    class QTimer *m_timer;
};
