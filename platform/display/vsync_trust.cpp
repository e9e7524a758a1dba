#include "platform/display/vsync_trust.h"

namespace plk {

void startVsyncTrust(VsyncTrust& trust, bool rendererWaits) {
    trust = VsyncTrust{};
    trust.promised = rendererWaits;
    trust.trusted = rendererWaits;
    trust.framesToProbe = ProbeEvery;
}

bool presentWaited(const PresentTiming& timing) {
    return 4 * timing.frameNs >= timing.periodNs && 2 * timing.presentNs >= timing.frameNs;
}

PaceStep judgePresent(VsyncTrust& trust, const PresentTiming& timing) {
    const bool waited = presentWaited(timing);
    const bool early = timing.untilDeadlineNs > 0;
    if (trust.trusted) {
        if (waited || !early) {
            trust.earlyInARow = 0;  // a vertical blank, or a frame that ran long
            return PaceStep::FollowDisplay;
        }
        if (++trust.earlyInARow >= EarlyPresentsToDistrust) {
            trust.trusted = false;
            trust.waitingInARow = 0;
            trust.framesToProbe = ProbeEvery;
        }
        return PaceStep::WaitOutPeriod;
    }
    if (!trust.promised) return early ? PaceStep::WaitOutPeriod : PaceStep::FollowDisplay;
    if (!waited) {
        trust.waitingInARow = 0;
        if (!early) return PaceStep::FollowDisplay;
        if (--trust.framesToProbe > 0) return PaceStep::WaitOutPeriod;
        trust.framesToProbe = ProbeEvery;
        return PaceStep::RunOn;  // the next present shows whether it waits on its own
    }
    if (++trust.waitingInARow >= WaitingPresentsToTrust) {
        trust.trusted = true;
        trust.earlyInARow = 0;
        return PaceStep::FollowDisplay;
    }
    // Not yet sure: let the next present run straight after this one and see it wait.
    return early ? PaceStep::RunOn : PaceStep::FollowDisplay;
}

}  // namespace plk
