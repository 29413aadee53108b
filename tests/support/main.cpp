/*
 * Runs the GoogleTest suite, calling install_fresh_state after flag parsing.
 */
#include <gtest/gtest.h>

#include "support/fresh_state.h"

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    install_fresh_state();
    return RUN_ALL_TESTS();
}
