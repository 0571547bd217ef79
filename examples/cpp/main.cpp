// Checks the numbers given on the command line, then makes three from a seed.
#include <varnolt/varnolt.hpp>

#include <iostream>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const varnolt::reading reading = varnolt::read(argv[i]);
        if (reading)
            std::cout << reading.number << " valid: " << reading.region_name << ", " << varnolt::code(reading.kind) << '\n';
        else
            std::cout << argv[i] << " invalid: " << varnolt::code(reading.reason) << '\n';
    }

    for (const std::string& number : varnolt::generate({"A,F", varnolt::gender::unknown, varnolt::kind::national_id, 42}, 3))
        std::cout << number << '\n';
}
