// Sections of the optional modules that the question driver calls: waves, water quality,
// rain, sediment, initial storage, soil and bed, channel network, bank erosion and
// temperature. Each asks its questions through the question protocol and fills the
// module's data.
#pragma once
#include "preprocessor/core/wordrd.hpp"

namespace pre {

void sec_wave(WordBuf& wb);          // coastal waves (in place of the run type)
void sec_WQ(WordBuf& wb);            // water quality
void sec_rain(WordBuf& wb);          // rain (watershed runs)
void sec_sed(WordBuf& wb);           // sediment
void sec_init_storage(WordBuf& wb);  // initial storage
void sec_soil_type(WordBuf& wb);     // soil and bed
void sec_chan(WordBuf& wb);          // channel
void sec_bank_option(WordBuf& wb);   // bank erosion
void sec_tem(WordBuf& wb);           // temperature

}  // namespace pre
