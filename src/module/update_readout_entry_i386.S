// updateReadout on 32-bit Windows: the text callback that ReadoutText holds.
// The host pushes engine 1's flow as an 8-byte double; the entry passes the
// same 8 bytes on, untouched by the x87, to the routine that takes them as
// two words (readout.cpp), which removes them under the standard convention.
    .text
    .globl _updateReadout@8
_updateReadout@8:
    jmp _updateReadoutFromWords@8
