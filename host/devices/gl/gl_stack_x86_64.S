// The GL call routine's move onto the private GL stack, and the procedure
// trampolines handed out for eglGetProcAddress results.

        .text

// void qvo_gl_call_on_stack(void* top, void (*body)(void*), void* context)
// Calls body(context) with the stack pointer at `top` (aligned down to 16
// bytes) and comes back to the caller's stack, whatever the callee left.
        .globl  qvo_gl_call_on_stack
        .hidden qvo_gl_call_on_stack
        .type   qvo_gl_call_on_stack, @function
        .p2align 4
qvo_gl_call_on_stack:
        .cfi_startproc
        pushq   %rbp
        .cfi_def_cfa_offset 16
        .cfi_offset %rbp, -16
        movq    %rsp, %rbp
        .cfi_def_cfa_register %rbp
        andq    $-16, %rdi
        movq    %rdi, %rsp
        movq    %rdx, %rdi
        call    *%rsi
        movq    %rbp, %rsp
        popq    %rbp
        .cfi_def_cfa %rsp, 8
        ret
        .cfi_endproc
        .size   qvo_gl_call_on_stack, .-qvo_gl_call_on_stack

// The procedure trampolines: stub i jumps to target i of the table, with
// the caller's registers, stack and return address untouched. The stubs
// are plain code and the targets data, so no page is writable and
// executable.
        .set    QVO_GL_PROC_STUBS, 256
        .set    QVO_GL_PROC_STUB_SIZE, 8

        .globl  qvo_gl_proc_stubs
        .hidden qvo_gl_proc_stubs
        .type   qvo_gl_proc_stubs, @function
        .p2align 4
qvo_gl_proc_stubs:
        .set    stub, 0
        .rept   QVO_GL_PROC_STUBS
        .p2align 3
        jmp     *(qvo_gl_proc_targets + 8 * stub)(%rip)
        .set    stub, stub + 1
        .endr
        .size   qvo_gl_proc_stubs, .-qvo_gl_proc_stubs

        .bss
        .globl  qvo_gl_proc_targets
        .hidden qvo_gl_proc_targets
        .type   qvo_gl_proc_targets, @object
        .p2align 3
qvo_gl_proc_targets:
        .zero   8 * QVO_GL_PROC_STUBS
        .size   qvo_gl_proc_targets, .-qvo_gl_proc_targets

        .section .note.GNU-stack,"",@progbits
