/*
 * The current session is one file-local pointer, null until MakeCurrent sets it.
 */
#include "desktop/widgets/ProgramSession.h"

namespace trovella {

namespace {
ProgramSession* g_current = nullptr;
}

ProgramSession* ProgramSession::Current() {
    return g_current;
}

void ProgramSession::MakeCurrent(ProgramSession* session) {
    g_current = session;
}

} // namespace trovella
