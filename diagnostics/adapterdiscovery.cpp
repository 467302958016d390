/*
 * Makes the Bluetooth adapter check's discoveries: create() asks a function-local static factory,
 * which setFactory() replaces, and falls back to AgentDiscovery when it is empty. AgentDiscovery
 * forwards its agent's error and finished signals to its own and cuts them in stop().
 * SimulatedAdapterDiscovery stands for a working adapter with a single-shot timer.
 */
#include "adapterdiscovery.h"

#include <QTimer>

namespace {
AdapterDiscovery::Factory &installedFactory()
{
    static AdapterDiscovery::Factory factory;
    return factory;
}
} // namespace

AdapterDiscovery *AdapterDiscovery::create(QObject *parent)
{
    // An empty std::function tests false, so an empty factory passed to setFactory() brings back
    // the real agent.
    if (const Factory &factory = installedFactory())
        return factory(parent);
    return new AgentDiscovery(parent);
}

void AdapterDiscovery::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

AgentDiscovery::AgentDiscovery(QObject *parent)
    : AdapterDiscovery(parent), m_agent(new QBluetoothDeviceDiscoveryAgent(this))
{
}

void AgentDiscovery::start(int timeoutMs)
{
    // Connected before start(): without a running Bluetooth service the agent
    // reports its error from inside start().
    connect(m_agent, QOverload<QBluetoothDeviceDiscoveryAgent::Error>::of(&QBluetoothDeviceDiscoveryAgent::error),
            this, &AdapterDiscovery::error);
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, &AdapterDiscovery::finished);
    m_agent->setLowEnergyDiscoveryTimeout(timeoutMs);
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void AgentDiscovery::stop()
{
    // Cuts the forwarding before stopping, so no signal reaches listeners after stop().
    m_agent->disconnect(this);
    if (m_agent->isActive())
        m_agent->stop();
}

SimulatedAdapterDiscovery::SimulatedAdapterDiscovery(QObject *parent)
    : AdapterDiscovery(parent), m_timer(new QTimer(this))
{
    // Single shot, so finished() is emitted once per start().
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &AdapterDiscovery::finished);
}

void SimulatedAdapterDiscovery::start(int timeoutMs)
{
    m_timer->start(timeoutMs);
}

void SimulatedAdapterDiscovery::stop()
{
    m_timer->stop();
}
