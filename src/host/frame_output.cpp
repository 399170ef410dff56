#include "host/frame_output.h"

#include "host/clock.h"
#include "host/writer.h"

#include <cstring>

namespace {

// The bytes of g_queue from g_sent up to g_queued have not been taken yet.
char g_queue[OUTPUT_QUEUE_BYTES];
int32_t g_sent = 0;
int32_t g_queued = 0;
// Where the last frame queued ends: the terminal has taken that frame once
// g_sent reaches it, whatever short bytes wait behind it.
int32_t g_frameEnd = 0;
// The writer's cuts that the queue has acted on.
uint32_t g_cutsSeen = 0;

void dropOutput() {
    g_sent = g_queued = g_frameEnd = 0;
}

// After a cut nothing that waited is worth sending: the rest of a frame would
// land on a screen that the shell wrote over.
void dropIfCut() {
    uint32_t cuts = outputCuts();
    if (cuts == g_cutsSeen) return;
    g_cutsSeen = cuts;
    dropOutput();
}

// Moves what waits to the front of the queue.
void compact() {
    std::memmove(g_queue, g_queue + g_sent, size_t(g_queued - g_sent));
    g_queued -= g_sent;
    g_frameEnd = g_frameEnd > g_sent ? g_frameEnd - g_sent : 0;
    g_sent = 0;
}

} // namespace

bool queueOutput(std::string_view bytes) {
    dropIfCut();
    if (bytes.empty()) return true;
    if (bytes.size() > size_t(OUTPUT_QUEUE_BYTES - (g_queued - g_sent))) return false;
    if (bytes.size() > size_t(OUTPUT_QUEUE_BYTES - g_queued)) compact();
    std::memcpy(g_queue + g_queued, bytes.data(), bytes.size());
    g_queued += int32_t(bytes.size());
    return true;
}

bool queueFrame(std::string_view frame) {
    if (!queueOutput(frame)) return false;
    g_frameEnd = g_queued;
    return true;
}

bool outputTaken() {
    dropIfCut();
    return g_sent == g_queued;
}

bool frameTaken() {
    dropIfCut();
    return g_sent >= g_frameEnd;
}

void sendOutput(int64_t deadlineMs) {
    if (outputTaken()) return;
    Written written = writeWithin({g_queue + g_sent, size_t(g_queued - g_sent)}, deadlineMs);
    g_sent += int32_t(written.bytes);
    if (written.gone || g_sent == g_queued) dropOutput();
    dropIfCut(); // a cut during the write: what it sent of the rest was dropped with the screen
}

void finishOutput(int64_t boundMs) {
    sendOutput(now_ms() + boundMs);
    dropOutput();
}
