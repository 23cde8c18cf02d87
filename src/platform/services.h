#pragma once
// The one installed set of platform services. Everything above the platform
// layer reaches the operating system only through these pointers; main()
// installs the real adapters, a test installs fakes (see ServicesScope).

namespace platform {

class Files;
class Clock;
class Terminal;
class Keyboard;
class Speaker;
class Printer;
class Signals;
struct Conventions;

struct Services {
  Files* files = nullptr;
  Clock* clock = nullptr;
  Terminal* terminal = nullptr;
  Keyboard* keyboard = nullptr;
  Speaker* speaker = nullptr;
  Printer* printer = nullptr;
  Signals* signals = nullptr;
  // The local conventions resolved at start (platform/conventions.h); none:
  // the defaults.
  const Conventions* conventions = nullptr;
};

// The installed services.
Services& services();

// Installs a set of services for the lifetime of the scope and puts the
// previous set back afterwards.
class ServicesScope {
 public:
  explicit ServicesScope(const Services& s) : previous_(services()) { services() = s; }
  ~ServicesScope() { services() = previous_; }
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;

 private:
  Services previous_;
};

}  // namespace platform
