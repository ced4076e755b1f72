// Stack switching for x86-64 System V: the fibre context switch, the call
// from host code onto an application stack, and the thunk stubs with their
// common handler. Only this file touches the stack pointer directly; the
// bookkeeping lives in C++ (stack_switch.cpp, thunks.cpp, fibre.cpp).
//
// The stubs are plain code in .text and their targets sit in a data table,
// so no page is ever both writable and executable.

        .text

// void qvo_ctx_switch(void** saveStackPointer, void* loadStackPointer)
// Saves the callee-saved registers, MXCSR and the x87 control word on the
// current stack, stores the stack pointer, and resumes the other stack
// from the same layout. A new context's start frame (fibre.cpp) has the
// same layout with qvo_fibre_start as its return address.
        .globl  qvo_ctx_switch
        .hidden qvo_ctx_switch
        .type   qvo_ctx_switch, @function
        .p2align 4
qvo_ctx_switch:
        .cfi_startproc
        pushq   %rbp
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %rbp, 0
        pushq   %rbx
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %rbx, 0
        pushq   %r12
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %r12, 0
        pushq   %r13
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %r13, 0
        pushq   %r14
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %r14, 0
        pushq   %r15
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset %r15, 0
        subq    $16, %rsp
        .cfi_adjust_cfa_offset 16
        movq    $0, (%rsp)
        fnstcw  (%rsp)
        stmxcsr 8(%rsp)
        movq    %rsp, (%rdi)
        movq    %rsi, %rsp
        fldcw   (%rsp)
        ldmxcsr 8(%rsp)
        addq    $16, %rsp
        .cfi_adjust_cfa_offset -16
        popq    %r15
        .cfi_adjust_cfa_offset -8
        popq    %r14
        .cfi_adjust_cfa_offset -8
        popq    %r13
        .cfi_adjust_cfa_offset -8
        popq    %r12
        .cfi_adjust_cfa_offset -8
        popq    %rbx
        .cfi_adjust_cfa_offset -8
        popq    %rbp
        .cfi_adjust_cfa_offset -8
        ret
        .cfi_endproc
        .size   qvo_ctx_switch, .-qvo_ctx_switch

// The first switch to a new context returns here, on its fresh stack. The
// context's entry runs in C++, which exits the context and never returns;
// the undefined return address ends unwinding and debugger backtraces here.
        .globl  qvo_fibre_start
        .hidden qvo_fibre_start
        .type   qvo_fibre_start, @function
        .p2align 4
qvo_fibre_start:
        .cfi_startproc
        .cfi_undefined %rip
        andq    $-16, %rsp
        call    qvoFibreStartEntry@PLT
        ud2
        .cfi_endproc
        .size   qvo_fibre_start, .-qvo_fibre_start

// uint64_t qvo_call_on_app_stack(const qvoAppCall* call)
// Host code calling application code: records the present host stack point
// (a thunk call made by the application code runs below it), moves onto
// the application stack below the point where the application entered the
// host, and calls the function with six argument words.
        .globl  qvo_call_on_app_stack
        .hidden qvo_call_on_app_stack
        .type   qvo_call_on_app_stack, @function
        .p2align 4
qvo_call_on_app_stack:
        .cfi_startproc
        pushq   %rbp
        .cfi_def_cfa_offset 16
        .cfi_offset %rbp, -16
        movq    %rsp, %rbp
        .cfi_def_cfa_register %rbp
        pushq   %rbx
        .cfi_offset %rbx, -24
        pushq   %r12
        .cfi_offset %r12, -32
        movq    %rdi, %rbx
        movq    64(%rbx), %rax
        movq    %rsp, (%rax)
        movq    56(%rbx), %rsp
        subq    $128, %rsp
        andq    $-16, %rsp
        movq    8(%rbx), %rdi
        movq    16(%rbx), %rsi
        movq    24(%rbx), %rdx
        movq    32(%rbx), %rcx
        movq    40(%rbx), %r8
        movq    48(%rbx), %r9
        xorl    %eax, %eax
        call    *(%rbx)
        leaq    -16(%rbp), %rsp
        popq    %r12
        popq    %rbx
        popq    %rbp
        .cfi_def_cfa %rsp, 8
        ret
        .cfi_endproc
        .size   qvo_call_on_app_stack, .-qvo_call_on_app_stack

// void qvo_thunk_invoke(const void* target, qvoThunkFrame* frame, const uintptr_t* stackWords)
// Calls the target with the caller's argument registers (al included, for
// variadic targets) and six stack words, and keeps rax, rdx, xmm0 and xmm1
// in the frame.
        .globl  qvo_thunk_invoke
        .hidden qvo_thunk_invoke
        .type   qvo_thunk_invoke, @function
        .p2align 4
qvo_thunk_invoke:
        .cfi_startproc
        pushq   %rbp
        .cfi_def_cfa_offset 16
        .cfi_offset %rbp, -16
        movq    %rsp, %rbp
        .cfi_def_cfa_register %rbp
        pushq   %rbx
        .cfi_offset %rbx, -24
        subq    $56, %rsp
        movq    %rsi, %rbx
        movq    %rdi, %r11
        movq    0(%rdx), %rax
        movq    %rax, 0(%rsp)
        movq    8(%rdx), %rax
        movq    %rax, 8(%rsp)
        movq    16(%rdx), %rax
        movq    %rax, 16(%rsp)
        movq    24(%rdx), %rax
        movq    %rax, 24(%rsp)
        movq    32(%rdx), %rax
        movq    %rax, 32(%rsp)
        movq    40(%rdx), %rax
        movq    %rax, 40(%rsp)
        movaps  64(%rbx), %xmm0
        movaps  80(%rbx), %xmm1
        movaps  96(%rbx), %xmm2
        movaps  112(%rbx), %xmm3
        movaps  128(%rbx), %xmm4
        movaps  144(%rbx), %xmm5
        movaps  160(%rbx), %xmm6
        movaps  176(%rbx), %xmm7
        movq    0(%rbx), %rdi
        movq    8(%rbx), %rsi
        movq    16(%rbx), %rdx
        movq    24(%rbx), %rcx
        movq    32(%rbx), %r8
        movq    40(%rbx), %r9
        movq    48(%rbx), %rax
        call    *%r11
        movq    %rax, 192(%rbx)
        movq    %rdx, 200(%rbx)
        movaps  %xmm0, 208(%rbx)
        movaps  %xmm1, 224(%rbx)
        movq    -8(%rbp), %rbx
        leave
        .cfi_def_cfa %rsp, 8
        ret
        .cfi_endproc
        .size   qvo_thunk_invoke, .-qvo_thunk_invoke

// The common thunk handler, entered by a stub's jump with r11 = the thunk's
// table entry, and the caller's arguments and return address where the
// call left them. Saves the argument registers on the caller's stack, asks
// qvoThunkEnter where host code runs (the thread's own stack, or here),
// lets qvoThunkDispatch bracket and call the target, and returns to the
// caller on its own stack with the target's result registers.
        .hidden qvo_thunk_common
        .type   qvo_thunk_common, @function
        .p2align 4
qvo_thunk_common:
        .cfi_startproc
        pushq   %rbp
        .cfi_def_cfa_offset 16
        .cfi_offset %rbp, -16
        movq    %rsp, %rbp
        .cfi_def_cfa_register %rbp
        pushq   %rbx
        .cfi_offset %rbx, -24
        pushq   %r12
        .cfi_offset %r12, -32
        pushq   %r13
        .cfi_offset %r13, -40
        pushq   %r14
        .cfi_offset %r14, -48
        subq    $240, %rsp
        movq    %rdi, 0(%rsp)
        movq    %rsi, 8(%rsp)
        movq    %rdx, 16(%rsp)
        movq    %rcx, 24(%rsp)
        movq    %r8, 32(%rsp)
        movq    %r9, 40(%rsp)
        movq    %rax, 48(%rsp)
        movaps  %xmm0, 64(%rsp)
        movaps  %xmm1, 80(%rsp)
        movaps  %xmm2, 96(%rsp)
        movaps  %xmm3, 112(%rsp)
        movaps  %xmm4, 128(%rsp)
        movaps  %xmm5, 144(%rsp)
        movaps  %xmm6, 160(%rsp)
        movaps  %xmm7, 176(%rsp)
        movq    %r11, %rbx
        movq    %rsp, %r12
        movq    %rsp, %rdi
        call    qvoThunkEnter@PLT
        movq    %rdx, %r13
        movq    %rax, %r14
        testq   %rax, %rax
        jz      1f
        andq    $-16, %rax
        movq    %rax, %rsp
1:
        movq    %rbx, %rdi
        movq    %r12, %rsi
        leaq    16(%rbp), %rdx
        call    qvoThunkDispatch@PLT
        movq    %r13, %rdi
        movq    %r14, %rsi
        call    qvoThunkLeave@PLT
        movq    %r12, %rsp
        movq    192(%rsp), %rax
        movq    200(%rsp), %rdx
        movaps  208(%rsp), %xmm0
        movaps  224(%rsp), %xmm1
        leaq    -32(%rbp), %rsp
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rbx
        popq    %rbp
        .cfi_def_cfa %rsp, 8
        ret
        .cfi_endproc
        .size   qvo_thunk_common, .-qvo_thunk_common

// The stubs: one per table entry, 16 bytes apart, each handing its entry's
// address to the common handler.
        .globl  qvo_thunk_stubs
        .hidden qvo_thunk_stubs
        .p2align 4
qvo_thunk_stubs:
        .cfi_startproc
        .set    qvo_stub_index, 0
        .rept   1024
        .p2align 4
        endbr64
        leaq    qvo_thunk_table+16*qvo_stub_index(%rip), %r11
        jmp     qvo_thunk_common
        .set    qvo_stub_index, qvo_stub_index+1
        .endr
        .cfi_endproc

        .section .note.GNU-stack,"",@progbits
