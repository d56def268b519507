// Box blur of radius RADIUS over the colour channels; alpha is kept. RADIUS (1..5)
// is defined when the program is made: a loop bound read from the constant buffer
// makes the software driver's memory grow with every draw. Pixels left of splitX
// stay as they are (effect comparison). Integer code values throughout.
Texture2D u_texture : register(t0);
SamplerState SampleType : register(s0);

cbuffer BlurConstants : register(b0)
{
    int4 params; // radius, splitX, width, height
};

int4 texel(int2 p)
{
    p = clamp(p, int2(0, 0), int2(params.z - 1, params.w - 1));
    return int4(round(u_texture.Load(int3(p, 0)) * 255.0));
}

float4 PS(float4 position : SV_POSITION, float2 uv : TEXCOORD0) : SV_TARGET
{
    int2 p = int2(position.xy);
    int4 c = texel(p);
    if (p.x < params.y)
        return float4(c) / 255.0;
    int3 sum = int3(0, 0, 0);
    for (int dy = -RADIUS; dy <= RADIUS; ++dy) {
        for (int dx = -RADIUS; dx <= RADIUS; ++dx)
            sum += texel(p + int2(dx, dy)).rgb;
    }
    const int n = (2 * RADIUS + 1) * (2 * RADIUS + 1);
    int3 o = (sum + n / 2) / n;
    return float4(float3(o), float(c.a)) / 255.0;
}
