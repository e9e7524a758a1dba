// The sixteen clips of the animation sheet, one per row. Each gives the brightness
// (0 dark, about 1 bright; the sheet levels it afterwards) of screen point (sx, sy),
// sx in -2..2 left to right, sy in -1..1 bottom to top, at time t: frame f of the
// row shows t = f / 16.
#pragma once

namespace plk::gen {

using ClipShader = float (*)(float sx, float sy, float t);

float shadeCloud(float sx, float sy, float t);       // row 0: billowing cloud, loops
float shadeSpeaker(float sx, float sy, float t);     // a speaker cone thrown on the beat
float shadeRecord(float sx, float sy, float t);      // a spinning record
float shadeTunnel(float sx, float sy, float t);      // a flight down a lit tunnel
float shadeDancer(float sx, float sy, float t);      // a dancer under a spotlight
float shadeWaves(float sx, float sy, float t);       // breakers rolling in
float shadeCity(float sx, float sy, float t);        // a flight over city lights
float shadeCrystal(float sx, float sy, float t);     // a crystal cluster turning
float shadeCymbal(float sx, float sy, float t);      // a struck cymbal wobbling
float shadeBalls(float sx, float sy, float t);       // balls bouncing on a stage
float shadePiano(float sx, float sy, float t);       // piano keys playing a phrase
float shadeKnot(float sx, float sy, float t);        // a spinning ring sculpture
float shadeBlobs(float sx, float sy, float t);       // wax blobs rising, sinking, merging
float shadeHills(float sx, float sy, float t);       // a track past hills in the haze
float shadeDrum(float sx, float sy, float t);        // sticks striking a snare drum
float shadeEqualiser(float sx, float sy, float t);   // a spectrum meter's columns leaping

// Which of the hills' ridges (row 1) screen point (sx, sy) shows at time t: -1 the
// sky, 0 the farthest to 4 the nearest (a tree counts as the ridge it stands on).
int hillsRidgeAt(float sx, float sy, float t);

// Which part of the dancer (row 13) screen point (sx, sy) shows at time t: 0 none
// (the stage), 1 the trunk, 2 the head, 3 and 4 the left and right arm, 5 and 6 the
// left and right leg. The clip's own geometry, for measuring the figure.
int dancerPartAt(float sx, float sy, float t);

// Which facet of the crystal cluster (row 3) screen point (sx, sy) shows at time t:
// -1 none (backdrop or plinth); of the big middle point, 0-5 the six sides, 6-11 the
// six facets of its tip, 12 its base; of the smaller point i round it, 13 i to
// 13 i + 12 in the same order.
int crystalFacetAt(float sx, float sy, float t);

// Which part of the record player (row 8) screen point (sx, sy) shows at time t: 0
// none (the backdrop), 1 the deck, 2 the platter's rim, 3 the grooves, 4 the label,
// 5 the spindle, 6 the tonearm, 7 the floor.
int recordPartAt(float sx, float sy, float t);

// Whether screen point (sx, sy) of the ring sculpture (row 9) shows its rings at
// time t (not the floor or the wall).
bool knotAt(float sx, float sy, float t);

// Whether screen point (sx, sy) of the blobs (row 12) shows a blob at time t.
bool blobAt(float sx, float sy, float t);

// Which part of the snare drum (row 15) screen point (sx, sy) shows at time t: 0
// none (the room), 1 the shell, 2 the head, 3 the hoop, 4 a lug, 5 a stick, 6 the
// stand or the floor.
int drumPartAt(float sx, float sy, float t);

}  // namespace plk::gen
