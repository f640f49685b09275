/* Calls a routine with the 32-bit standard calling convention and checks
 * that it kept it: the stack pointer back where it was before the arguments
 * were pushed (the callee removed them), and ebx, esi and edi unchanged.
 *
 *   uint32_t oxrCheckedCall(const void* routine, const uint32_t* words,
 *                           uint32_t count, CallCheck* check);
 *   double oxrCheckedCallDouble(...same arguments...);
 *
 * Both are cdecl. words[0] is the first argument. check->stackImbalance is
 * the stack pointer after the call minus the one before the pushes (0 when
 * the callee removed its arguments); check->changedRegisters has bit 0 for
 * ebx, 1 for esi, 2 for edi; check->x87StatusBefore and x87StatusAfter are
 * the x87 status word just before and just after the call, so that what the
 * callee left in it is told apart from what the caller's own code does. A
 * routine's eax:edx result, or its st(0) result, is passed back untouched. */
    .intel_syntax noprefix
    .text
    .globl _oxrCheckedCall
    .globl _oxrCheckedCallDouble
_oxrCheckedCall:
_oxrCheckedCallDouble:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    push edi
    sub esp, 4
    mov [ebp-16], esp          /* the stack as the callee must leave it */
    mov ecx, [ebp+16]          /* count */
    mov edx, [ebp+12]          /* words */
1:  test ecx, ecx
    jz 2f
    dec ecx
    push dword ptr [edx+ecx*4]
    jmp 1b
2:  mov eax, [ebp+20]
    fnstsw word ptr [eax+8]
    mov eax, [ebp+8]
    mov ebx, 0xB0B0B0B0
    mov esi, 0x51515151
    mov edi, 0xD1D1D1D1
    call eax
    push eax
    mov eax, [ebp+20]
    fnstsw word ptr [eax+10]
    pop eax
    mov ecx, esp
    sub ecx, [ebp-16]
    mov esp, [ebp-16]          /* whatever the callee did */
    push edx
    mov edx, [ebp+20]
    mov [edx], ecx
    xor ecx, ecx
    cmp ebx, 0xB0B0B0B0
    je 3f
    or ecx, 1
3:  cmp esi, 0x51515151
    je 4f
    or ecx, 2
4:  cmp edi, 0xD1D1D1D1
    je 5f
    or ecx, 4
5:  mov [edx+4], ecx
    pop edx
    add esp, 4
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret
