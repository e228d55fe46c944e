#pragma once
// The shapes the game's scenes name in a MeshRenderer's "mesh", beside the engine's own ("box", "plane",
// "cylinder", "water"; the renderer's fields are in platform/render/renderers.h). Each is made by the
// game's code from the renderer's fields (x across, y up, z along: a ship's bow, a crane's boom and a
// shore's sea side face +z):
//   "hull"           a ship's hull: flat transom aft, raked bow, antifouling below the waterline, a dark
//                    boot-top stripe and a deck; "accent" paints the sheer stripe under the deck edge. It
//                    floats: the sea foams round it, and it leaves a wake while its ship moves
//   "superstructure" deck houses stepping in toward the top, with rows of dark windows on every deck
//   "bridge"         a ship's bridge tower: a block with bridge wings and a band of windows at the top
//   "funnel"         a ship's funnel in "color" with a band of "accent" near the top
//   "containers"     stacks of shipping containers filling the envelope, coloured by "seed"
//   "crane"          a quay container crane: legs, portal, machinery house and a boom out toward +z
//   "shed"           a building with walls in "color" and a pitched roof in "accent", doors and windows
//   "warehouse"      a long low building with a flat roof in "accent" and roller doors
//   "pier"           a concrete deck on dark piles with fenders along the sides and bollards on top
//   "quay"           a solid concrete quay with a coping, fenders and bollards along its +z face
//   "shore"          land: a grass top in "color", its +z face a beach of "accent" sloping into the sea
//   "hill"           a low-poly hill in "color" with rock ("accent") toward the top, shaped by "seed"
//   "tree"           a low-poly tree: a trunk and a cone of leaves in "color"
//   "buoy"           a floating buoy in "color" with a light on top
//   "lamp"           a lamp post with a glowing head, which shines warm white from the head
//   "sign"           a board in "color" on two posts, with a white border
//   "pump"           a fuel pump sign: a board in "color" with a white pump drawn on it, on a post
//   "crowd"          people standing about the envelope's floor in bright clothes (passengers on deck)
// Where they cross the water, the quay, the shore and the hill are land (the water lightens toward them
// and foams along them), the pier, the shed and the warehouse structures (foam only).

namespace qs {

class ComponentRegistry;

void RegisterGameShapes(ComponentRegistry& registry);

}  // namespace qs
