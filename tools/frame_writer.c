/* The floor for the game's CPU use: writes one frame, read from the file
 * FRAME_FILE given when it is compiled, to standard output every 33 ms, as
 * the game's loop paces its frames, until it is ended. Each frame goes out in
 * one write; nothing else is done. tools/cpu.py builds and runs it. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static char frame[1 << 17];

int main(void) {
    FILE* in = fopen(FRAME_FILE, "rb");
    if (!in) return 1;
    size_t size = fread(frame, 1, sizeof frame, in);
    fclose(in);
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        for (size_t done = 0; done < size;) {
            ssize_t n = write(STDOUT_FILENO, frame + done, size - done);
            if (n <= 0) return 0;
            done += (size_t)n;
        }
        next.tv_nsec += 33 * 1000000L;
        if (next.tv_nsec >= 1000000000L) next.tv_sec++, next.tv_nsec -= 1000000000L;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
}
