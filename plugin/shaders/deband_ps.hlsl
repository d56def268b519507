// Deband: the four neighbours at distance d average to m; where every colour
// channel of m lies within the threshold of the centre, the centre is replaced by
// the rounded mean of centre and m. Alpha is kept.
Texture2D u_texture : register(t0);
SamplerState SampleType : register(s0);

cbuffer DebandConstants : register(b0)
{
    int4 params; // distance, threshold, width, height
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
    int d = params.x;
    if (d <= 0)
        return float4(c) / 255.0;
    int3 sum = texel(p + int2(-d, 0)).rgb + texel(p + int2(d, 0)).rgb
             + texel(p + int2(0, -d)).rgb + texel(p + int2(0, d)).rgb;
    int3 diff = abs(sum - 4 * c.rgb);
    int limit = 4 * params.y;
    if (diff.r > limit || diff.g > limit || diff.b > limit)
        return float4(c) / 255.0;
    int3 o = (sum + 4 * c.rgb + 4) / 8;
    return float4(float3(o), float(c.a)) / 255.0;
}
