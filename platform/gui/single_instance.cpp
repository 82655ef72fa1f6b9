#include "platform/gui/single_instance.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <xcb/xcb.h>

#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QStandardPaths>

namespace gui {

namespace {

// How long a later start waits for the running program's socket.
constexpr int kHandOverTimeoutMs = 3000;
// What a later start may send at most: its file paths, each ended by a NUL.
constexpr qint64 kMaxMessageBytes = 1 << 20;
// Longer display names are hashed, so the socket path stays within sun_path.
constexpr int kMaxReadableIdLength = 48;

// The address of the X server's end of our connection: "/tmp/.X11-unix/X0" (a leading
// "@" for the abstract namespace) or "host:port"; empty when it cannot be told.
QString X11ServerAddress() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return {};
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (getpeername(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address),
                  &length) != 0) {
    return {};
  }
  if (address.ss_family == AF_UNIX) {
    const auto* local = reinterpret_cast<const sockaddr_un*>(&address);
    const qsizetype pathLength = static_cast<qsizetype>(length) - offsetof(sockaddr_un, sun_path);
    if (pathLength <= 0) return {};
    QByteArray path(local->sun_path, pathLength);
    if (path.startsWith('\0')) path[0] = '@';
    while (path.endsWith('\0')) path.chop(1);
    return QString::fromLocal8Bit(path);
  }
  char host[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof(host));
    return QString::fromLatin1(host) + ':' + QString::number(ntohs(in->sin_port));
  }
  if (address.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof(host));
    return QString::fromLatin1(host) + ':' + QString::number(ntohs(in6->sin6_port));
  }
  return {};
}

// A name for the display that file names can carry; empty where there is no display.
QString DisplayId() {
  const QString platform = QGuiApplication::platformName();
  QString id;
  if (platform == QLatin1String("xcb")) {
    id = X11ServerAddress();
  } else if (platform.startsWith(QLatin1String("wayland"))) {
    // A Wayland session has a runtime folder of its own.
    id = QStringLiteral("wayland");
  }
  if (id.isEmpty()) return {};
  QString readable;
  for (const QChar c : id) {
    readable += c.isLetterOrNumber() || c == '.' || c == '-' ? c : QChar('_');
  }
  if (readable.size() <= kMaxReadableIdLength) return readable;
  return QString::fromLatin1(
      QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex().left(24));
}

QString SocketPath() {
  const QString display = DisplayId();
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (display.isEmpty() || runtime.isEmpty()) return {};
  return QDir(runtime).filePath(QCoreApplication::applicationName() + "-display-" + display);
}

bool HandOver(const QString& name, const QStringList& paths) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kHandOverTimeoutMs)) return false;
  QByteArray message;
  for (const QString& path : paths) message += path.toUtf8() + '\0';
  socket.write(message);
  if (!socket.waitForBytesWritten(kHandOverTimeoutMs) && socket.bytesToWrite() > 0) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) {
    socket.waitForDisconnected(kHandOverTimeoutMs);
  }
  return true;
}

}  // namespace

SingleInstance::SingleInstance(LaterStart laterStart) : laterStart_(std::move(laterStart)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] { Accept(); });
}

SingleInstance::~SingleInstance() { server_.close(); }

std::unique_ptr<SingleInstance> SingleInstance::Claim(const QStringList& paths,
                                                      LaterStart laterStart) {
  std::unique_ptr<SingleInstance> instance(new SingleInstance(std::move(laterStart)));
  const QString name = SocketPath();
  if (name.isEmpty()) return instance;
  if (HandOver(name, paths)) return nullptr;
  if (instance->Listen(name)) return instance;
  // Another start may have begun listening since; otherwise the socket was left behind
  // by a program that ended without closing it.
  if (HandOver(name, paths)) return nullptr;
  QLocalServer::removeServer(name);
  instance->Listen(name);
  return instance;
}

QString SingleInstance::ServerName() const {
  return server_.isListening() ? server_.fullServerName() : QString();
}

bool SingleInstance::Listen(const QString& name) { return server_.listen(name); }

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    auto message = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, message] {
      *message += socket->readAll();
      if (message->size() > kMaxMessageBytes) socket->abort();
    });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket, message] {
      *message += socket->readAll();
      socket->deleteLater();
      if (message->size() > kMaxMessageBytes) return;
      QStringList paths;
      for (const QByteArray& path : message->split('\0')) {
        if (!path.isEmpty()) paths.append(QString::fromUtf8(path));
      }
      laterStart_(paths);
    });
  }
}

}  // namespace gui
