// A PipeWire server of the test's own: dbus, pipewire and wireplumber in a runtime
// folder of their own with a null sink, so the sound output can be tried on a real
// graph without touching the desktop's server. The test process is pointed at it.
#pragma once
#include <string>

namespace plk::test {

// Starts the server in a new runtime folder, points this process at it and creates
// the null sink `test_sink`; false (with the reason in `why`) when it does not come up.
// Without the session manager nothing links a stream to the sink.
bool startPipewire(std::string& why, bool withSessionManager = true);
// Stops what startPipewire started and removes its folder.
void stopPipewire();
// Kills the pipewire daemon itself at once, as a crash would.
void killPipewireDaemon();
// Stops the pipewire daemon where it stands (SIGSTOP), or lets it go on (SIGCONT): a
// server that hangs with its socket open.
void holdPipewireDaemon(bool held);
// Kills the session manager at once (its links go with it); starts it again.
void killSessionManager();
bool startSessionManager();
// Points this process at an empty runtime folder where no server answers.
void pointAtNoServer();
// Points this process at a runtime folder whose PipeWire socket accepts connections and
// never answers them; false when the socket could not be made. stopPipewire removes it.
bool pointAtSilentSocket();

// Creates a mono null sink of that name; true when pw-cli did.
bool createSink(const std::string& name);
// Destroys the sink's node; true when pw-cli did.
bool destroySink(const std::string& name);
// Forces the graph's quantum (0 lets the graph choose again); true when set.
bool forceQuantum(int frames);
// Asks the session manager to make `name` the default sink; true when asked.
bool chooseDefaultSink(const std::string& name);
// Waits until the session manager has made `name` the default sink; false after 10 s.
bool awaitDefaultSink(const std::string& name);

}  // namespace plk::test
