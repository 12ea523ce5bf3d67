// The flags of corMediaPlayBeginEx. Hosts pass 0x44: an audio-only preview
// that the host polls for its position. That is all this player does, so
// both bits are accepted and no other behaviour hangs on them; the other bits
// are reserved.
#pragma once

#define CORMEDIA_PLAYF_AUDIOONLY 0x04 // no video window: the clip's sound only
#define CORMEDIA_PLAYF_POLLED 0x40    // no notification messages: the host asks for the position
