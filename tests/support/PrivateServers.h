// The private print and sound servers of scripts/ (print-server, sound-server), each started into
// a folder of the test's own and stopped with its object, and what they print about themselves.
#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>
#include <utility>

class PrivateServer {
public:
    // The CUPS server with its PDF printer (cups-pdf), in `parent`/print-server. CUPS runs its
    // filters as the user lp, who must reach the server's folders: `parent` is opened to others.
    static std::unique_ptr<PrivateServer> print(const QString& parent);
    // The sound server with its null sink, in `parent`/sound-server.
    static std::unique_ptr<PrivateServer> sound(const QString& parent);
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool isRunning() const { return failure_.isEmpty(); }
    // Why it does not run: the reason of the skips of the tests that need it.
    const QString& failure() const { return failure_; }
    // What it printed: PULSE_SERVER and SOUND_SINK; CUPS_SERVER, CUPS_SERVERROOT, PRINTER and
    // PDF_DIR. Empty where it does not run.
    QString value(const QString& key) const { return values_.value(key); }
    // Sets the variables by which its clients find it, in this process and in `also`. Where it
    // does not run they name a socket no one listens on: no test reaches the machine's own server.
    void exportClientVariables(QProcessEnvironment* also = nullptr) const;
    // One of the script's other commands (print-server: pause, resume, restart).
    bool command(const QString& name) const;
    // The server's own process (cupsd, pulseaudio), to stop and resume it; 0 where it does not run.
    pid_t pid() const;

private:
    // A client variable, and what it says where the server does not run (empty: unset).
    using ClientVariable = std::pair<QString, QString>;
    PrivateServer(const QString& script, const QString& parent, const QStringList& keys);

    QString script_, dir_, pidFile_, failure_;
    QList<ClientVariable> clientVariables_;
    QHash<QString, QString> values_;
};

// Has ALSA read a configuration, written into `dir`, whose default device goes through the sound
// server PULSE_SERVER names: no test reaches real hardware, nor passes by a server it broke.
bool routeAlsaThroughPulse(const QString& dir);
