#pragma once

namespace cli {

// A picture passes through blocks of tens of megabytes: the file, its values, their packed copy,
// the moved values, the encoded file. By default each block is mapped fresh from the system and
// every one of its pages costs a fault on first touch, which takes longer than the scrambling
// itself. Served from the heap and kept there, each block reuses the pages of one freed before.
void ReuseFreedBlocks();

// Gives the system back the pages of blocks freed and not yet reused. Once a picture is decoded,
// the file it came from is such a block, and when it is smaller than the blocks that follow
// (a compressed file against its values), none of them can take its place: kept, it would add
// its size to the most memory the job takes.
void ReturnFreedBlocks();

}  // namespace cli
